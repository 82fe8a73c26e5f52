#include "misc/settingstext.h"
#include "imageproc/upstreaminternals.h"

#include <QStringList>
#include <QVector>

namespace korvadesk {
namespace common {
namespace misc {

namespace {

bool isLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

struct Line
{
    int start = 0;
    int length = 0;
    int equals = -1; // the first "=" outside quotes, or -1
};

// The next setting's line from `pos` on. Blank lines and comments (";" at a
// line's start) are passed over; a newline inside quotes or after "\"
// continues the line; a ";" outside quotes ends it. False at the end.
bool nextLine(const QByteArray& data, int& pos, Line& line)
{
    const int size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    int start = pos;
    while (start < size && isLineSpace(data.at(start)))
        ++start;
    int i = start;
    while (i < size) {
        const char ch = data.at(i++);
        if (ch == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isLineSpace(data.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.length = i - start;
    return line.length > 0;
}

// A key or section name: "\" stands for "/", %XX and %UXXXX for the
// character of that code; anything else is Latin-1.
void appendUnescapedKey(const QByteArray& data, int from, int to, QString& result)
{
    int i = from;
    while (i < to) {
        const char ch = data.at(i);
        if (ch == '\\') {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == to - 1) {
            result += QLatin1Char(ch);
            ++i;
            continue;
        }
        int first = i + 1;
        int digits = 2;
        if (data.at(first) == 'U') {
            ++first;
            digits = 4;
        }
        bool valid = first + digits <= to;
        uint code = 0;
        for (int k = first; valid && k < first + digits; ++k) {
            valid = isHexDigit(data.at(k));
            code = code * 16 + uint(valid ? hexValue(data.at(k)) : 0);
        }
        if (!valid) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(char16_t(code));
        i = first + digits;
    }
}

void chopTrailingSpaces(QString& text, int limit)
{
    int n = text.size();
    while (n > limit && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1) == QLatin1Char('\t')))
        --n;
    text.truncate(n);
}

char simpleEscape(char code)
{
    switch (code) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
        return '"';
    case '?':
        return '?';
    case '\'':
        return '\'';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

// A value: spaces after "=" skipped; quotes keep spaces and commas; C
// escapes, \x and octal codes of any length (kept to 16 bits); an escaped
// line end continues the value; unquoted commas make a list, with the
// spaces around each item dropped. True when it is a list.
bool unescapeValue(const QByteArray& data, int from, int to, bool utf8, QString& text, QStringList& list)
{
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    int i = from;
    const auto skipSpaces = [&] {
        while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
            ++i;
    };
    skipSpaces();
    int chopLimit = text.size();
    // A value that ends in the middle of an escape keeps its spaces.
    bool chopAtEnd = true;
    while (i < to) {
        const char ch = data.at(i);
        if (ch == '\\') {
            if (++i >= to) {
                chopAtEnd = false;
                break;
            }
            const char code = data.at(i++);
            if (const char plain = simpleEscape(code)) {
                text += QLatin1Char(plain);
            } else if (code == 'x' && i >= to) {
                chopAtEnd = false;
                break;
            } else if (code == 'x' && isHexDigit(data.at(i))) {
                char16_t value = 0;
                while (i < to && isHexDigit(data.at(i)))
                    value = char16_t(value * 16 + hexValue(data.at(i++)));
                text += QChar(value);
            } else if (code >= '0' && code <= '7') {
                char16_t value = char16_t(code - '0');
                while (i < to && data.at(i) >= '0' && data.at(i) <= '7')
                    value = char16_t(value * 8 + (data.at(i++) - '0'));
                text += QChar(value);
            } else if (code == '\n' || code == '\r') {
                if (i < to) {
                    const char next = data.at(i);
                    if ((next == '\n' || next == '\r') && next != code)
                        ++i;
                }
            }
            // Any other escaped character is dropped with its backslash.
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipSpaces();
                chopLimit = text.size();
            }
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces(text, chopLimit);
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(text);
            text.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
        } else {
            int j = i + 1;
            while (j < to && data.at(j) != '\\' && data.at(j) != '"' && data.at(j) != ',')
                ++j;
            text += utf8 ? QString::fromUtf8(data.constData() + i, j - i)
                         : QString::fromLatin1(data.constData() + i, j - i);
            i = j;
        }
    }
    if (chopAtEnd && !quoted)
        chopTrailingSpaces(text, chopLimit);
    if (isList)
        list.append(text);
    return isList;
}

// "@@" stands for a text's leading "@"; a single "@" names a serialised
// type, which no setting of the program is.
bool unescapeAt(QString& text)
{
    if (!text.startsWith(QLatin1Char('@')))
        return true;
    if (text.size() < 2 || text.at(1) != QLatin1Char('@'))
        return false;
    text.remove(0, 1);
    return true;
}

bool isSettableKey(const QString& key)
{
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'))
        && !key.contains(QLatin1String("//"));
}

} // namespace

bool readSettingsText(const QByteArray& text, QMap<QString, QVariant>* result)
{
    QMap<QString, QVariant>& values = *result;
    values.clear();
    int pos = 0;
    bool utf8 = false;
    if (text.startsWith(imageproc::QtIniUtf8Mark)) {
        utf8 = true;
        pos = int(sizeof(imageproc::QtIniUtf8Mark)) - 1;
    }
    bool whole = true;
    QString section;
    bool sectionTooLong = false;
    qint64 keyBytes = 0;
    Line line;
    QString value;
    QStringList items;
    while (nextLine(text, pos, line)) {
        const int end = line.start + line.length;
        if (text.at(line.start) == '[') {
            int close = line.start + 1;
            while (close < end && text.at(close) != ']')
                ++close;
            section.clear();
            sectionTooLong = close - line.start - 1 > SettingsNameMaxBytes;
            if (sectionTooLong) {
                whole = false;
                continue;
            }
            const QByteArray name = text.mid(line.start + 1, close - line.start - 1).trimmed();
            if (name.compare(imageproc::QtIniGeneralSection, Qt::CaseInsensitive) == 0)
                continue;
            if (name.startsWith('%') && name.mid(1).compare(imageproc::QtIniGeneralSection, Qt::CaseInsensitive) == 0)
                section = QString::fromLatin1(name.mid(1));
            else
                appendUnescapedKey(name, 0, name.size(), section);
            section += QLatin1Char('/');
            continue;
        }
        if (line.equals < 0)
            continue;
        int keyEnd = line.equals;
        while (keyEnd > line.start && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
            --keyEnd;
        if (sectionTooLong || keyEnd - line.start > SettingsNameMaxBytes
            || end - line.equals - 1 > SettingsValueMaxBytes) {
            whole = false;
            continue;
        }
        keyBytes += section.size() + keyEnd - line.start;
        if (keyBytes > SettingsKeysMaxBytes)
            return false;
        QString key = section;
        appendUnescapedKey(text, line.start, keyEnd, key);
        value.clear();
        items.clear();
        const bool isList = unescapeValue(text, line.equals + 1, end, utf8, value, items);
        bool plain = isSettableKey(key);
        if (isList) {
            for (int k = 0; plain && k < items.size(); ++k)
                plain = unescapeAt(items[k]);
        } else {
            plain = plain && unescapeAt(value);
        }
        if (!plain)
            values.remove(key);
        else if (isList)
            values.insert(key, items);
        else
            values.insert(key, value);
    }
    return whole;
}

namespace {

// Qt's escaping of a key or a section's name: letters, digits and "_-."
// as they are, "/" as "\", any other character as %XX or %UXXXX.
void appendEscapedKey(const QString& key, int from, QByteArray& result)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    for (int i = from; i < key.size(); ++i) {
        uint ch = key.at(i).unicode();
        if (ch == '/') {
            result += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            result += char(ch);
        } else if (ch <= 0xFF) {
            result += '%';
            result += hexDigits[ch / 16];
            result += hexDigits[ch % 16];
        } else {
            result += "%U";
            char code[4];
            for (int k = 3; k >= 0; --k, ch >>= 4)
                code[k] = hexDigits[ch % 16];
            result.append(code, 4);
        }
    }
}

// Qt's escaping of a text without a codec: C escapes, \x codes for control
// characters and everything from 0x7F on (and for hexadecimal digits right
// after such a code), quotes around a text with ";", "," or "=" or with a
// space at either end. A leading "@" is doubled.
void appendEscapedText(const QString& text, QByteArray& result)
{
    const int start = result.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    if (text.startsWith(QLatin1Char('@')))
        result += '@';
    for (const QChar c : text) {
        const uint ch = c.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfDigit && ch < 0x80 && isHexDigit(char(ch))) {
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        if (ch == 0) {
            result += "\\0";
            escapeNextIfDigit = true;
            continue;
        }
        const char* simple = nullptr;
        switch (ch) {
        case '\a':
            simple = "\\a";
            break;
        case '\b':
            simple = "\\b";
            break;
        case '\f':
            simple = "\\f";
            break;
        case '\n':
            simple = "\\n";
            break;
        case '\r':
            simple = "\\r";
            break;
        case '\t':
            simple = "\\t";
            break;
        case '\v':
            simple = "\\v";
            break;
        case '"':
            simple = "\\\"";
            break;
        case '\\':
            simple = "\\\\";
            break;
        default:
            break;
        }
        if (simple) {
            result += simple;
        } else if (ch <= 0x1F || ch >= 0x7F) {
            result += "\\x" + QByteArray::number(ch, 16);
            escapeNextIfDigit = true;
        } else {
            result += char(ch);
        }
    }
    if (needsQuotes || (start < result.size() && (result.at(start) == ' ' || result.endsWith(' ')))) {
        result.insert(start, '"');
        result += '"';
    }
}

// A list as Qt writes one: the items joined by ", ", none as "@Invalid()".
void appendEscapedValue(const QVariant& value, QByteArray& result)
{
    if (value.userType() != QMetaType::QStringList) {
        appendEscapedText(value.toString(), result);
        return;
    }
    const QStringList items = value.toStringList();
    if (items.isEmpty())
        result += "@Invalid()";
    for (int i = 0; i < items.size(); ++i) {
        if (i != 0)
            result += ", ";
        appendEscapedText(items.at(i), result);
    }
}

struct Entry;

struct Section
{
    QByteArray header; // "[name]\n"
    bool taken = false;
    QVector<const Entry*> written;
};

struct Entry
{
    QMap<QString, QVariant>::const_iterator value;
    Section* section;
    QByteArray line; // "key=value\n"
    qint64 keyBytes; // what the key adds to the reader's count
    bool taken = false;
};

// The section of a key's first level, made on first use. Qt puts the keys
// without a level in "[General]", and a first level named so in any case in
// "[%General]".
Section& sectionOf(const QString& name, QMap<QString, Section>& sections)
{
    auto section = sections.find(name);
    if (section != sections.end())
        return *section;
    QByteArray escaped;
    appendEscapedKey(name, 0, escaped);
    if (escaped.isEmpty())
        escaped = "General";
    else if (escaped.compare(imageproc::QtIniGeneralSection, Qt::CaseInsensitive) == 0)
        escaped = "%General";
    section = sections.insert(name, Section());
    section->header = '[' + escaped + "]\n";
    return *section;
}

// Every key's line, in the order of `values`, but for a key whose section's
// name, own name or value alone passes its limit: those are counted in
// `leftOut`.
QVector<Entry> entriesOf(const QMap<QString, QVariant>& values, QMap<QString, Section>& sections, int& leftOut)
{
    QVector<Entry> entries;
    entries.reserve(values.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        Section& section = sectionOf(slash < 0 ? QString() : it.key().left(slash), sections);
        Entry entry{it, &section, QByteArray(), 0};
        appendEscapedKey(it.key(), slash + 1, entry.line);
        const int keySize = entry.line.size();
        entry.line += '=';
        appendEscapedValue(it.value(), entry.line);
        const int valueSize = entry.line.size() - keySize - 1;
        entry.line += '\n';
        entry.keyBytes = (slash < 0 ? 0 : slash + 1) + keySize;
        if (section.header.size() - 3 > SettingsNameMaxBytes || keySize > SettingsNameMaxBytes
            || valueSize > SettingsValueMaxBytes) {
            ++leftOut;
            continue;
        }
        entries.append(std::move(entry));
    }
    return entries;
}

// Marks the entries taken, those of keys in `first` before the others, each
// while the text with it stays within the file's and the keys' limits; the
// others are counted in `leftOut`. Returns the size of the text.
qint64 takeWithinLimits(QVector<Entry>& entries, const QSet<QString>& first, int& leftOut)
{
    qint64 fileBytes = 0;
    qint64 keyBytes = 0;
    const auto take = [&](Entry& entry) {
        Section& section = *entry.section;
        // Every section but the first one written follows a blank line.
        const qint64 more = entry.line.size() + (section.taken ? 0 : section.header.size() + (fileBytes > 0 ? 1 : 0));
        if (fileBytes + more > SettingsFileMaxBytes || keyBytes + entry.keyBytes > SettingsKeysMaxBytes) {
            ++leftOut;
            return;
        }
        fileBytes += more;
        keyBytes += entry.keyBytes;
        section.taken = true;
        entry.taken = true;
    };
    for (Entry& entry : entries) {
        if (first.contains(entry.value.key()))
            take(entry);
    }
    for (Entry& entry : entries) {
        if (!first.contains(entry.value.key()))
            take(entry);
    }
    return fileBytes;
}

// The text of the taken entries, section by section. Within a section the
// keys keep the order of `values`: they all begin with its name and a "/".
QByteArray joinTaken(const QVector<Entry>& entries, QMap<QString, Section>& sections, qint64 size)
{
    for (const Entry& entry : entries) {
        if (entry.taken)
            entry.section->written.append(&entry);
    }
    QByteArray text;
    text.reserve(int(size));
    for (const Section& section : qAsConst(sections)) {
        if (section.written.isEmpty())
            continue;
        if (!text.isEmpty())
            text += '\n';
        text += section.header;
        for (const Entry* entry : section.written)
            text += entry->line;
    }
    return text;
}

} // namespace

SettingsText writeSettingsText(const QMap<QString, QVariant>& values, const QSet<QString>& first)
{
    SettingsText written;
    QMap<QString, Section> sections;
    QVector<Entry> entries = entriesOf(values, sections, written.leftOut);
    const qint64 size = takeWithinLimits(entries, first, written.leftOut);
    written.text = joinTaken(entries, sections, size);
    return written;
}

} // namespace misc
} // namespace common
} // namespace korvadesk
