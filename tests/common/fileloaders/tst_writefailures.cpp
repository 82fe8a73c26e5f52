// Every writer of a user file, made to fail part-way as on a full disk:
// it must report the failure, leave the file it was to replace byte for
// byte as it was and leave no temporary file behind.

#include "fileloaders/colorloader.h"
#include "fileloaders/gradientloader.h"
#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"
#include "korva/korvaimage.h"
#include "korva/korvapalette.h"
#include "misc/atomicfile.h"
#include "misc/configurationmanager.h"
#include "misc/regularfile.h"
#include "misc/replacedtargets.h"
#include "misc/scratchfolder.h"
#include "fileseams.h"
#include "systemreason.h"
#include "testsupport.h"
#include "widgets/filefailuretext.h"
#include "widgets/presetfiles.h"
#include "widgets/presetmanager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace korvadesk::common;
using fileloaders::ColorLoader;
using fileloaders::GradientLoader;
using korva::KorvaImage;
using korva::KorvaPalette;

namespace {

// Smaller than every file written below, larger than none of them.
constexpr qint64 kLimit = 40;

const QByteArray kPrevious = QByteArray("the previous version of the file, kept on failure\n").repeated(8);

struct Writer
{
    const char* name;
    std::function<bool(const QString&)> write;
};

korva::KorvaColorCollection colours()
{
    korva::KorvaColorCollection collection;
    collection.setName(QStringLiteral("Colours"));
    for (int i = 0; i < 16; ++i) {
        korva::KorvaColor colour;
        colour.setName(QStringLiteral("colour %1").arg(i));
        colour.setColor(16 * i, 255 - 16 * i, 7 * i, 255);
        collection.colors().append(colour);
    }
    return collection;
}

korva::KorvaGradientCollection gradients()
{
    korva::KorvaGradientCollection collection;
    collection.setName(QStringLiteral("Gradients"));
    for (int i = 0; i < 4; ++i) {
        korva::KorvaGradient gradient;
        gradient.setName(QStringLiteral("gradient %1").arg(i));
        gradient.setStops({{0.0, QColor(10 * i, 20, 30)}, {0.5, QColor(200, 10 * i, 0, 128)}, {1.0, Qt::white}});
        collection.gradients().append(gradient);
    }
    return collection;
}

QImage pattern(QImage::Format format)
{
    QImage image(24, 24, format);
    if (format == QImage::Format_Indexed8) {
        QVector<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table << qRgb(i, 255 - i, (7 * i) & 255);
        image.setColorTable(table);
    }
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.bytesPerLine(); ++x)
            line[x] = uchar(x * 37 + y * 11);
    }
    return image;
}

QList<Writer> writers()
{
    QList<Writer> list;
    list << Writer{"bytes, all at once",
                   [](const QString& p) { return misc::saveFileAtomically(p, QByteArray(4096, 'x')); }};
    list << Writer{"streamed in pieces", [](const QString& p) {
                       misc::AtomicFile file(p);
                       for (int i = 0; i < 64; ++i) {
                           if (!file.write(QByteArray(100, char('a' + i % 26))))
                               return false;
                       }
                       return file.commit();
                   }};
    static const struct
    {
        const char* name;
        ColorLoader::ColorFormat format;
    } colourFormats[] = {
        {"Korva colours", ColorLoader::FormatKorvaColor},
        {"Korva palette (collection)", ColorLoader::FormatKorvaPalette},
        {"JASC palette (collection)", ColorLoader::FormatJASCPalette},
        {"RIFF palette (collection)", ColorLoader::FormatWindowsPalette},
        {"Adobe colour table (collection)", ColorLoader::FormatAdobeColorTable},
        {"Adobe colour swatches", ColorLoader::FormatAdobeColorSwatches},
        {"Adobe swatch exchange", ColorLoader::FormatAdobeSwatchExchange},
        {"GIMP palette", ColorLoader::FormatGimpPalette},
    };
    for (const auto& f : colourFormats) {
        const ColorLoader::ColorFormat format = f.format;
        list << Writer{f.name, [format](const QString& p) {
                           korva::KorvaColorCollection collection = colours();
                           return ColorLoader::save(p, collection, format);
                       }};
    }
    static const struct
    {
        const char* name;
        GradientLoader::GradientFormat format;
    } gradientFormats[] = {
        {"Korva gradients", GradientLoader::FormatKorvaGradient},
        {"GIMP gradient", GradientLoader::FormatGimpGradient},
        {"GIMP gradients zipped", GradientLoader::FormatGimpGradientZipped},
        {"Photoshop gradients v3", GradientLoader::FormatPhotoshopGradientV3},
        {"Photoshop gradients v3 zipped", GradientLoader::FormatPhotoshopGradientV3Zipped},
        {"Photoshop gradients v5", GradientLoader::FormatPhotoshopGradientV5},
    };
    for (const auto& f : gradientFormats) {
        const GradientLoader::GradientFormat format = f.format;
        list << Writer{f.name, [format](const QString& p) {
                           korva::KorvaGradientCollection collection = gradients();
                           return GradientLoader::save(p, collection, format);
                       }};
    }
    static const struct
    {
        const char* name;
        KorvaPalette::KorvaPalette_FileTypeEnum type;
    } paletteTypes[] = {
        {"Korva PAL", KorvaPalette::KorvaPalette_FileKorvaPal},
        {"RIFF palette", KorvaPalette::KorvaPalette_FileWindowsPal},
        {"JASC palette", KorvaPalette::KorvaPalette_FileJASCPal},
        {"Adobe colour table", KorvaPalette::KorvaPalette_FileAdobeColorTable},
    };
    for (const auto& t : paletteTypes) {
        const KorvaPalette::KorvaPalette_FileTypeEnum type = t.type;
        list << Writer{t.name, [type](const QString& p) {
                           return KorvaPalette(KorvaPalette::KorvaPalette_PresetDefault).save(p, QString(), type);
                       }};
    }
    static const struct
    {
        const char* name;
        QImage::Format format;
        int option;
        const char* password;
        KorvaImage::KorvaImage_FileTypeEnum type;
    } images[] = {
        {"MAP", QImage::Format_ARGB32, 0, "", KorvaImage::KorvaImage_Map},
        {"MAP, 8 bits", QImage::Format_Indexed8, 0, "", KorvaImage::KorvaImage_Map},
        {"MAP, compressed", QImage::Format_ARGB32, 1, "", KorvaImage::KorvaImage_Map},
        {"MAP, compressed and coded", QImage::Format_RGB16, 1, "secret", KorvaImage::KorvaImage_Map},
        {"MAP, coded", QImage::Format_RGB888, 0, "secret", KorvaImage::KorvaImage_Map},
        {"PNG", QImage::Format_ARGB32, 0, "", KorvaImage::KorvaImage_Png},
        {"BMP", QImage::Format_RGB888, 0, "", KorvaImage::KorvaImage_Bmp},
        {"JPEG", QImage::Format_RGB888, 90, "", KorvaImage::KorvaImage_Jpeg},
        {"TGA", QImage::Format_ARGB32, 0, "", KorvaImage::KorvaImage_Tga},
        {"TGA, run-length", QImage::Format_ARGB32, 1, "", KorvaImage::KorvaImage_Tga},
        {"PCX", QImage::Format_Indexed8, 0, "", KorvaImage::KorvaImage_Pcx},
    };
    for (const auto& i : images) {
        const auto image = i;
        list << Writer{i.name, [image](const QString& p) {
                           return KorvaImage(pattern(image.format))
                               .save(p, image.option, QString::fromLatin1(image.password), image.type);
                       }};
    }
    return list;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The pid of a process that has ended (and been reaped).
pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// A writer's temporary name for `target`, as a process `pid` would make it.
QString temporaryName(const QString& target, qint64 pid, const QString& counter = QStringLiteral("0"))
{
    return QStringLiteral(".%1.korvadesk-%2-%3.tmp").arg(target).arg(pid).arg(counter);
}

// Names of the longest the system takes, in one-, two-, three- and
// four-byte characters (where a cut would fall inside one), and one about
// where a temporary's name used to pass the limit.
QList<QPair<const char*, QString>> longNames()
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    return {
        {"255 bytes", QString(251, QLatin1Char('n')) + QStringLiteral(".bin")},
        {"236 bytes", QString(232, QLatin1Char('n')) + QStringLiteral(".bin")},
        {"255 bytes, two-byte characters", QStringLiteral("n") + QString(125, QChar(0x00E4)) + QStringLiteral(".bin")},
        {"255 bytes, three-byte characters",
         QStringLiteral("n") + QString(83, QChar(0x4E2D)) + QStringLiteral("n.bin")},
        {"255 bytes, four-byte characters", smile.repeated(62) + QStringLiteral("nnn.bin")},
    };
}

// The names in `folder` as the system keeps them.
QList<QByteArray> rawNames(const QString& folder)
{
    QList<QByteArray> names;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    while (const dirent* entry = dir ? readdir(dir) : nullptr) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    if (dir)
        closedir(dir);
    return names;
}

// A symbolic link at `path` that says `target`, exactly as given.
bool makeLink(const QString& target, const QString& path)
{
    return symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// What the link at `path` says, exactly as it says it.
QString linkText(const QString& path)
{
    char text[4096];
    const ssize_t size = readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(text, int(size)));
}

bool keepsUserAttributes(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/probe");
    const bool kept = korvatest::writeFile(probe, "")
        && setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) == 0;
    QFile::remove(probe);
    return kept;
}

// The proof a writer gives its temporary file: the file's own name in an
// extended attribute.
bool giveTemporaryProof(const QString& path, const QString& name)
{
    const QByteArray value = QFile::encodeName(name);
    return setxattr(QFile::encodeName(path).constData(), "user.korvadesk.temporary", value.constData(),
                    size_t(value.size()), 0)
        == 0;
}

// The proof inside a scratch folder: a file that holds the folder's name.
bool giveScratchProof(const QString& folder, const QByteArray& name)
{
    return korvatest::writeFile(folder + QStringLiteral("/.korvadesk-scratch"), name);
}

} // namespace

class WriteFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    // Without a limit each writer replaces the target: the table below
    // really exercises a write.
    void everyWriterReplacesItsTarget()
    {
        for (const Writer& writer : writers()) {
            QTemporaryDir dir;
            const QString target = dir.filePath(QStringLiteral("target"));
            QVERIFY(korvatest::writeFile(target, kPrevious));
            QVERIFY2(writer.write(target), writer.name);
            const QByteArray written = korvatest::readFile(target);
            QVERIFY2(written.size() > kLimit && written != kPrevious, writer.name);
            QVERIFY2(entries(dir.path()) == QStringList{"target"}, writer.name);
        }
    }

    void everyWriterKeepsItsTargetOnAFullDisk()
    {
        for (const Writer& writer : writers()) {
            QTemporaryDir dir;
            const QString target = dir.filePath(QStringLiteral("target"));
            QVERIFY(korvatest::writeFile(target, kPrevious));
            const int result = korvatest::runUnderFileSizeLimit(kLimit, [&] { return writer.write(target); });
            QVERIFY2(result == 0, qPrintable(QStringLiteral("%1: %2").arg(writer.name).arg(result)));
            QVERIFY2(korvatest::readFile(target) == kPrevious, writer.name);
            QVERIFY2(entries(dir.path()) == QStringList{"target"}, qPrintable(entries(dir.path()).join(' ')));
        }
    }

    // A new file that cannot be written completely is not created at all.
    void aFailedNewFileLeavesNothing()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("new.map"));
        const int result = korvatest::runUnderFileSizeLimit(kLimit, [&] {
            return KorvaImage(pattern(QImage::Format_ARGB32)).save(target, 1, QString(), KorvaImage::KorvaImage_Map);
        });
        QCOMPARE(result, 0);
        QVERIFY(entries(dir.path()).isEmpty());
    }

    // A file kept as a link (a dotfile manager's settings, "current.fnt ->
    // fonts/v3.fnt") is replaced where it lives by every writer, and every
    // link stays as it was; a link to no file yet makes that file. The
    // readers read that same file. A relative link counts from the folder
    // it is in on disk, also when that folder was reached through a link.
    void everyWriterWritesThroughTheUsersLinks()
    {
        struct Case
        {
            const char* name;
            // Link name and what it says, "%1" standing for the test's folder.
            QList<QPair<QString, QString>> links;
            QString written;
            bool exists;
        };
        const QList<Case> cases = {
            {"relative", {{"links/name", "../files/real"}}, "links/name", true},
            {"absolute", {{"links/name", "%1/files/real"}}, "links/name", true},
            {"chain",
             {{"links/name", "hop"}, {"links/hop", "%1/files/again"}, {"files/again", "real"}},
             "links/name",
             true},
            {"dangling", {{"links/name", "../files/real"}}, "links/name", false},
            {"beyond a folder link",
             {{"links/deep", "../files/sub"}, {"files/sub/up", "../real"}},
             "links/deep/up",
             true},
        };
        for (const Case& entry : cases) {
            for (const Writer& writer : writers()) {
                const QString what = QStringLiteral("%1, %2").arg(writer.name, entry.name);
                QTemporaryDir dir;
                const QString real = dir.filePath(QStringLiteral("files/real"));
                QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("links"))
                        && QDir(dir.path()).mkpath(QStringLiteral("files/sub")));
                QVERIFY(!entry.exists || korvatest::writeFile(real, kPrevious));
                const auto said = [&dir](QString text) { return text.replace(QLatin1String("%1"), dir.path()); };
                for (const auto& link : entry.links)
                    QVERIFY(makeLink(said(link.second), dir.filePath(link.first)));
                QStringList files = entries(dir.filePath(QStringLiteral("files")));
                if (!entry.exists)
                    files << QStringLiteral("real");
                files.sort();

                QVERIFY2(writer.write(dir.filePath(entry.written)), qPrintable(what));
                const QByteArray now = korvatest::readFile(real);
                QVERIFY2(now.size() > kLimit && now != kPrevious, qPrintable(what));
                for (const auto& link : entry.links)
                    QVERIFY2(linkText(dir.filePath(link.first)) == said(link.second), qPrintable(what));
                QStringList after = entries(dir.filePath(QStringLiteral("files")));
                after.sort();
                QVERIFY2(after == files, qPrintable(after.join(' ')));
                QByteArray read;
                QVERIFY2(misc::readRegularFile(dir.filePath(entry.written), 1 << 20, &read) && read == now,
                         qPrintable(what));
            }
        }
    }

    // A loop of links, and a chain past the system's bound of 40, are
    // refused at once by the writers and the readers alike, in words that
    // say so; nothing is made.
    void linksInALoopOrPastTheBound()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real"));
        QVERIFY(korvatest::writeFile(real, kPrevious));
        QVERIFY(makeLink(QStringLiteral("b"), dir.filePath(QStringLiteral("a"))));
        QVERIFY(makeLink(QStringLiteral("a"), dir.filePath(QStringLiteral("b"))));
        // l0 -> l1 -> ... -> l40 -> real: 41 links.
        for (int i = 0; i <= 40; ++i) {
            const QString next = i == 40 ? QStringLiteral("real") : QStringLiteral("l%1").arg(i + 1);
            QVERIFY(makeLink(next, dir.filePath(QStringLiteral("l%1").arg(i))));
        }
        const QStringList before = entries(dir.path());
        for (const char* name : {"a", "l0"}) {
            const QString path = dir.filePath(QLatin1String(name));
            int error = 0;
            QVERIFY2(!misc::saveFileAtomically(path, "new", &error) && error == ELOOP, name);
            QByteArray read;
            QVERIFY2(!misc::readRegularFile(path, 1 << 20, &read, &error) && error == ELOOP, name);
            QCOMPARE(widgets::fileFailureDetails(path, error),
                     path
                         + QStringLiteral(": it leads through more than 40 links, or through links that lead round "
                                          "in a loop"));
        }
        QCOMPARE(entries(dir.path()), before);
        QCOMPARE(korvatest::readFile(real), kPrevious);
        // 40 links are followed.
        QVERIFY(misc::saveFileAtomically(dir.filePath(QStringLiteral("l1")), "new"));
        QCOMPARE(korvatest::readFile(real), QByteArray("new"));
    }

    // In a sticky folder that anyone may write to, only a link of this user
    // or of the folder's owner is followed: the rule by which the system
    // declines to follow the links of others there, checked by the program
    // itself whatever the system's setting and for root too. A link of
    // another user is refused wherever it stands on the way (the name
    // itself, a link to it, a folder link), by the writers and the readers;
    // nothing is made and the file it leads to stays as it was.
    void linksOfOthersInSharedFoldersAreNotFollowed_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("folderOfOther");
        QTest::addColumn<bool>("linkOfOther");
        QTest::addColumn<bool>("followed");
        QTest::newRow("another user's link") << 01777 << false << true << false;
        QTest::newRow("the folder owner's link") << 01777 << true << true << true;
        QTest::newRow("my link in another's folder") << 01777 << true << false << true;
        QTest::newRow("not sticky") << 0777 << false << true << true;
        QTest::newRow("sticky, not writable by all") << 01775 << false << true << true;
    }

    void linksOfOthersInSharedFoldersAreNotFollowed()
    {
        QFETCH(int, folderMode);
        QFETCH(bool, folderOfOther);
        QFETCH(bool, linkOfOther);
        QFETCH(bool, followed);
        const uid_t other = geteuid() + 4242;
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared"));
        const QString real = dir.filePath(QStringLiteral("files/real"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("shared")) && QDir(dir.path()).mkpath(QStringLiteral("files")));
        QVERIFY(korvatest::writeFile(real, kPrevious));
        QVERIFY(makeLink(real, shared + QStringLiteral("/link")));
        QVERIFY(makeLink(QFileInfo(real).path(), shared + QStringLiteral("/folder")));
        QVERIFY(makeLink(shared + QStringLiteral("/link"), dir.filePath(QStringLiteral("mine"))));
        const auto giveTo = [](const QString& path, uid_t owner) {
            return lchown(QFile::encodeName(path).constData(), owner, gid_t(-1)) == 0;
        };
        if (!giveTo(shared + QStringLiteral("/link"), other) && errno == EPERM)
            QSKIP("only root may give a link to another user");
        const uid_t linkOwner = linkOfOther ? other : geteuid();
        QVERIFY(giveTo(shared + QStringLiteral("/link"), linkOwner)
                && giveTo(shared + QStringLiteral("/folder"), linkOwner));
        QVERIFY(giveTo(shared, folderOfOther ? other : geteuid()));
        QVERIFY(chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)) == 0);

        for (const char* name : {"shared/link", "mine", "shared/folder/real"}) {
            const QString path = dir.filePath(QLatin1String(name));
            int error = 0;
            const bool written = misc::saveFileAtomically(path, name, &error);
            QByteArray read;
            int readError = 0;
            const bool wasRead = misc::readRegularFile(path, 1 << 20, &read, &readError);
            if (followed) {
                QVERIFY2(written && wasRead && read == name, name);
                QCOMPARE(korvatest::readFile(real), QByteArray(name));
            } else {
                QVERIFY2(!written && error == misc::ForeignLinkError, name);
                QVERIFY2(!wasRead && readError == misc::ForeignLinkError, name);
                QCOMPARE(widgets::fileFailureDetails(path, error),
                         path
                             + QStringLiteral(": it leads through a link that another user made in a shared folder, "
                                              "and such a link is not followed"));
                QCOMPARE(korvatest::readFile(real), kPrevious);
            }
            QStringList left = entries(shared) + entries(QFileInfo(real).path());
            left.sort();
            QCOMPARE(left, (QStringList{"folder", "link", "real"}));
            QCOMPARE(linkText(shared + QStringLiteral("/link")), real);
        }
        // The folder can be emptied again.
        QVERIFY(chmod(QFile::encodeName(shared).constData(), 0700) == 0);
    }

    // Whoever can write the folder of the file a link leads to puts a link
    // of theirs there as it is renamed: the name found replaced is refused
    // from then on also when reached through the user's link, by the
    // writers and the readers, and the message names it. The user's link
    // and the file that the other link leads to stay as they were.
    void aNameReplacedBehindALinkIsNeverWrittenAgain()
    {
        QTemporaryDir dir;
        const QString files = dir.filePath(QStringLiteral("files"));
        const QString real = files + QStringLiteral("/real");
        const QString current = dir.filePath(QStringLiteral("current"));
        const QString victim = dir.filePath(QStringLiteral("victim"));
        const QByteArray victimBytes("the user's own text");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("files")));
        QVERIFY(korvatest::writeFile(real, kPrevious) && korvatest::writeFile(victim, victimBytes));
        QVERIFY(makeLink(QStringLiteral("files/real"), current));
        // The name replaced, as the links lead to it.
        const QString realOnDisk = QDir(files).canonicalPath() + QStringLiteral("/real");
        const int result = korvatest::writtenWithLinkSwappedAtRename(files, victim, [&] {
            int first = 0;
            int later = 0;
            int read = 0;
            QByteArray bytes;
            const bool written = misc::saveFileAtomically(current, "first", &first)
                || misc::saveFileAtomically(current, "later", &later)
                || misc::readRegularFile(current, 1 << 20, &bytes, &read);
            return !written && first == misc::ReplacedTargetError && later == misc::ReplacedTargetError
                && read == misc::ReplacedTargetError
                && widgets::fileFailureDetails(current, later)
                == QStringLiteral("%1 was replaced by a link to %2 as it was saved; nothing more is written under "
                                  "that name until the program is started again")
                       .arg(realOnDisk, victim);
        });
        QCOMPARE(result, 1);
        QCOMPARE(korvatest::readFile(victim), victimBytes);
        QCOMPARE(linkText(current), QStringLiteral("files/real"));
        QCOMPARE(linkText(real), victim);
    }

    // A link put in place of the scratch copy of a writer that takes a
    // path (in a private folder in the temporary folder) as that copy is
    // renamed is told as what it is: the user's file stays as it was, and
    // later writes to it go on.
    void aScratchCopyTurnedAsideIsToldAsSuch()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("user.krxclr"));
        const QString victim = dir.filePath(QStringLiteral("victim"));
        const QByteArray victimBytes("the user's own text");
        QVERIFY(korvatest::writeFile(target, kPrevious) && korvatest::writeFile(victim, victimBytes));
        const int result = korvatest::runInChild([&] {
            const auto saveTurnedAside = [&](const QString& scratch) {
                bool saved = false;
                korvatest::swapLinksInAtRenames(QFileInfo(scratch).path(), victim, [&] {
                    korva::KorvaColorCollection collection = colours();
                    saved = ColorLoader::save(scratch, collection, ColorLoader::FormatKorvaColor);
                });
                return saved;
            };
            int error = 0;
            const bool written = widgets::writeFileAtomically(target, saveTurnedAside, {}, &error);
            const bool told = widgets::fileFailureDetails(target, error)
                == target
                    + QStringLiteral(": its copy in the temporary folder was replaced by another file as it "
                                     "was saved");
            const bool kept = korvatest::readFile(target) == kPrevious;
            const bool later = widgets::writeFileAtomically(target, [](const QString& scratch) {
                return korvatest::writeFile(scratch, "next");
            });
            return !written && error == misc::ScratchReplacedError && told && kept && later
                && korvatest::readFile(target) == "next";
        });
        QCOMPARE(result, 1);
        QCOMPARE(korvatest::readFile(victim), victimBytes);
    }

    // A device, a FIFO and a link to one are never replaced.
    void devicesAreNeverReplaced()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(makeLink(QStringLiteral("fifo"), dir.filePath(QStringLiteral("link"))));
        for (const QString& path : {fifo, dir.filePath(QStringLiteral("link"))}) {
            int error = 0;
            QVERIFY(!misc::saveFileAtomically(path, "new", &error));
            QCOMPARE(error, EINVAL);
        }
        // A device node of the test's own, never the system's: a save that
        // wrongly went through would replace it, and CI runs as root. Only
        // root may make one; elsewhere the FIFO stands for the class.
        const QString device = dir.filePath(QStringLiteral("null"));
        const bool madeDevice = mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        if (madeDevice) {
            QVERIFY(!misc::saveFileAtomically(device, "new"));
            struct stat status = {};
            QVERIFY(lstat(QFile::encodeName(device).constData(), &status) == 0 && S_ISCHR(status.st_mode));
        }
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
        QCOMPARE(entries(dir.path()).size(), madeDevice ? 3 : 2);
    }

    void permissionsAreKept()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("private.bin"));
        QVERIFY(korvatest::writeFile(target, kPrevious));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(misc::saveFileAtomically(target, "new"));
        struct stat info;
        QVERIFY(stat(QFile::encodeName(target).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 07777), 0600);
    }

    void settingsKeptOnAFullDisk()
    {
        ConfigurationManager* settings = ConfigurationManager::instance();
        settings->setValue(QStringLiteral("group/kept"), QStringLiteral("old value"));
        QVERIFY(settings->sync());
        const QString file = settings->fileName();
        const QByteArray before = korvatest::readFile(file);
        QVERIFY(before.contains("old value"));
        const QStringList folder = entries(QFileInfo(file).absolutePath());

        const int result = korvatest::runUnderFileSizeLimit(kLimit, [&] {
            settings->setValue(QStringLiteral("group/kept"), QStringLiteral("new value"));
            settings->setValue(QStringLiteral("group/long"), QString(2000, QLatin1Char('y')));
            // Still pending: a later sync may succeed.
            return settings->sync() || settings->sync();
        });
        QCOMPARE(result, 0);
        QCOMPARE(korvatest::readFile(file), before);
        QCOMPARE(entries(QFileInfo(file).absolutePath()), folder);
    }

    void presetsKeptOnAFullDiskAndNamed()
    {
        PresetManager* presets = PresetManager::instance();
        presets->colorPresetModel();
        presets->gradientPresetModel();
        presets->colorPresetModel()->appendColors(colours());
        presets->gradientPresetModel()->appendGradients(gradients());
        QVERIFY(presets->finalize().isEmpty());
        const QByteArray colourFile = korvatest::readFile(PresetManager::userColorsPath());
        const QByteArray gradientFile = korvatest::readFile(PresetManager::userGradientsPath());
        QVERIFY(!colourFile.isEmpty() && !gradientFile.isEmpty());
        const QString folder = QFileInfo(PresetManager::userColorsPath()).absolutePath();
        const QStringList before = entries(folder);

        const int result = korvatest::runUnderFileSizeLimit(kLimit, [&] {
            presets->colorPresetModel()->appendColors(colours());
            presets->gradientPresetModel()->appendGradients(gradients());
            const QList<PresetManager::UnsavedFile> unsaved = presets->finalize();
            return unsaved.size() == 2 && unsaved[0].path == PresetManager::userGradientsPath()
                && unsaved[1].path == PresetManager::userColorsPath() && unsaved[0].error == EFBIG
                && unsaved[1].error == EFBIG;
        });
        QCOMPARE(result, 1);
        QCOMPARE(korvatest::readFile(PresetManager::userColorsPath()), colourFile);
        QCOMPARE(korvatest::readFile(PresetManager::userGradientsPath()), gradientFile);
        QCOMPARE(entries(folder), before);
    }

    // What the user is told names the system's reason: the error number
    // of the step that failed travels to the caller.
    void failuresCarryTheSystemsReason_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("expected");
        QTest::newRow("file-size limit") << "target" << qint64(kLimit) << int(EFBIG);
        // Below even a scratch folder's proof.
        QTest::newRow("tight file-size limit") << "target" << qint64(4) << int(EFBIG);
        QTest::newRow("a folder in the way") << "folder" << qint64(-1) << int(EISDIR);
        QTest::newRow("missing folder") << "missing/target" << qint64(-1) << int(ENOENT);
    }

    void failuresCarryTheSystemsReason()
    {
        QFETCH(QString, target);
        QFETCH(qint64, limit);
        QFETCH(int, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString path = dir.filePath(target);
        const QByteArray bytes(4096, 'x');
        const QList<QPair<const char*, std::function<int()>>> writers = {
            {"bytes, all at once",
             [&] {
                 int error = 0;
                 return misc::saveFileAtomically(path, bytes, &error) ? -1 : error;
             }},
            {"streamed",
             [&] {
                 misc::AtomicFile file(path);
                 for (int i = 0; i < 64; ++i)
                     file.write(bytes.left(100));
                 return file.commit() ? -1 : file.error();
             }},
            {"through a writer that takes a path",
             [&] {
                 int error = 0;
                 const bool written = widgets::writeFileAtomically(
                     path, [&](const QString& scratch) { return korvatest::writeFile(scratch, bytes); }, {}, &error);
                 return written ? -1 : error;
             }},
        };
        for (const auto& writer : writers) {
            const auto run = [&] { return writer.second() == expected; };
            const bool right = limit < 0 ? run() : korvatest::runUnderFileSizeLimit(limit, run) == 1;
            QVERIFY2(right, writer.first);
            QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("folder")});
        }
    }

    void failureMessageNamesFileAndReason()
    {
        const QString sentence = QStringLiteral("An unexpected error has happen while saving the font to disk.");
        QCOMPARE(widgets::fileFailureMessage(sentence, QStringLiteral("/some/where/font.fnt"), ENOSPC),
                 sentence + QStringLiteral("\n\n/some/where/font.fnt: ") + korvatest::systemReason(ENOSPC));
        QCOMPARE(widgets::fileFailureMessage(sentence, QStringLiteral("/f.fnt"), 0),
                 sentence + QStringLiteral("\n\n/f.fnt"));
        // In the C library's words, in the locale the test runs in.
        QCOMPARE(misc::systemReason(EFBIG), QString::fromLocal8Bit(strerror(EFBIG)));
        QVERIFY(misc::systemReason(0).isEmpty());
    }

    // Beside the target, only our own names for that target whose process
    // has ended, that carry our proof and that nobody holds are taken away by
    // the next write. Every name of the table carries the proof of its own
    // name.
    void abandonedTemporariesGoWithTheNextWrite()
    {
        QTemporaryDir dir;
        if (!keepsUserAttributes(dir.path()))
            QSKIP("the temporary folder's file system keeps no user attributes");
        const QString target = QStringLiteral("t.krxfnt.template");
        const qint64 ended = endedProcess();
        const QString proven = temporaryName(target, ended, QStringLiteral("5"));
        const struct
        {
            QString name;
            bool removed;
        } cases[] = {
            {temporaryName(target, ended), true},
            {temporaryName(target, ended, QStringLiteral("17")), true},
            {temporaryName(target, ended, QStringLiteral("4294967295")), true},
            {temporaryName(target, getpid()), false},
            {temporaryName(target, getppid()), false},
            {temporaryName(QStringLiteral("other.bin"), ended), false},
            {temporaryName(QStringLiteral("t.krxfnt.templat"), ended), false},
            {temporaryName(target, ended) + QStringLiteral("x"), false},
            {temporaryName(target, ended, QString()), false},
            {temporaryName(target, ended, QStringLiteral("1_x")), false},
            // The counter is a number as the writer prints it.
            {temporaryName(target, ended, QStringLiteral("mine")), false},
            {temporaryName(target, 999997, QStringLiteral("mine")), false},
            {temporaryName(target, ended, QStringLiteral("07")), false},
            {temporaryName(target, ended, QStringLiteral("42949672950")), false},
            {QStringLiteral(".t.krxfnt.template.korvadesk-0%1-0.tmp").arg(ended), false},
            {QStringLiteral(".t.krxfnt.template.korvadesk-%1.tmp").arg(ended), false},
            {QStringLiteral(".t.krxfnt.template.korvadesk--%1-0.tmp").arg(ended), false},
            {QStringLiteral(".t.krxfnt.template.korvadesk-0x%1-0.tmp").arg(ended), false},
            {QStringLiteral("t.krxfnt.template.korvadesk-%1-0.tmp").arg(ended), false},
            {QStringLiteral(".t.krxfnt.template.korvadesk-12345678901-0.tmp"), false},
        };
        QStringList kept = {target};
        for (const auto& entry : cases) {
            QVERIFY(korvatest::writeFile(dir.filePath(entry.name), "left over"));
            QVERIFY(giveTemporaryProof(dir.filePath(entry.name), entry.name));
            if (!entry.removed)
                kept << entry.name;
        }
        // Our exact name, but no proof, or the proof of another name (a
        // leftover the user renamed).
        const QString unproven = temporaryName(target, ended, QStringLiteral("6"));
        QVERIFY(korvatest::writeFile(dir.filePath(unproven), "the user's"));
        QVERIFY(korvatest::writeFile(dir.filePath(proven), "the user's"));
        QVERIFY(giveTemporaryProof(dir.filePath(proven), temporaryName(target, ended, QStringLiteral("8"))));
        kept << unproven << proven;
        // Our name, but not a plain file of ours: a folder and a link.
        const QString folder = temporaryName(target, ended, QStringLiteral("2"));
        const QString link = temporaryName(target, ended, QStringLiteral("3"));
        QVERIFY(QDir(dir.path()).mkdir(folder));
        QVERIFY(QFile::link(dir.filePath(cases[4].name), dir.filePath(link)));
        // Our name and an ended pid, but a writer (of another pid
        // namespace, say) still holds it.
        const QString held = temporaryName(target, ended, QStringLiteral("4"));
        QVERIFY(korvatest::writeFile(dir.filePath(held), "being written"));
        QVERIFY(giveTemporaryProof(dir.filePath(held), held));
        QFile holder(dir.filePath(held));
        QVERIFY(holder.open(QIODevice::ReadOnly));
        QCOMPARE(flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
        kept << folder << link << held;

        QVERIFY(misc::saveFileAtomically(dir.filePath(target), "new"));
        QStringList left = entries(dir.path());
        left.sort();
        kept.sort();
        QCOMPARE(left, kept);
        QCOMPARE(korvatest::readFile(dir.filePath(target)), QByteArray("new"));
        QCOMPARE(korvatest::readFile(dir.filePath(cases[4].name)), QByteArray("left over"));
        // The target does not keep the writer's proof.
        char value[256];
        QCOMPARE(getxattr(QFile::encodeName(dir.filePath(target)).constData(), "user.korvadesk.temporary", value,
                          sizeof value),
                 ssize_t(-1));
        QCOMPARE(errno, ENODATA);
    }

    // kill -9 half-way through a write keeps the old file and leaves the
    // temporary one; the next write to that target takes it away.
    void killedWriteIsClearedByTheNextWrite()
    {
        QTemporaryDir dir;
        if (!keepsUserAttributes(dir.path()))
            QSKIP("the temporary folder's file system keeps no user attributes");
        const QString target = dir.filePath(QStringLiteral("target"));
        QVERIFY(korvatest::writeFile(target, kPrevious));
        QVERIFY(korvatest::killedWhileWriting(1000, [&] {
            misc::AtomicFile file(target);
            for (int i = 0; i < 100; ++i)
                file.write(QByteArray(100, 'n'));
            file.commit();
        }));
        QCOMPARE(korvatest::readFile(target), kPrevious);
        const QStringList left = entries(dir.path());
        QCOMPARE(left.size(), 2);
        QVERIFY2(left.at(0).startsWith(QStringLiteral(".target.korvadesk-")), qPrintable(left.join(' ')));

        QVERIFY(misc::saveFileAtomically(target, "new"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("target")});
    }

    // Whoever can write the folder puts a link to a file of theirs in
    // place of the temporary: as soon as it is made, or between the
    // writer's last look at it and its rename. The writer must never write
    // into the link's target nor remove the link. Early, it fails or its
    // file arrives whole, and the link stays beside it; at the rename the
    // link takes the target's place, which no writer can prevent, and the
    // writer says that the save failed.
    void everyWriterIgnoresALinkSwappedInForItsTemporary()
    {
        for (const Writer& writer : writers()) {
            for (const bool atRename : {false, true}) {
                QTemporaryDir dir;
                const QString target = dir.filePath(QStringLiteral("target"));
                const QString victim = dir.filePath(QStringLiteral("victim"));
                const QByteArray victimBytes("a file of someone's that the link leads to\n");
                QVERIFY(korvatest::writeFile(target, kPrevious));
                QVERIFY(korvatest::writeFile(victim, victimBytes));
                const QString what = QStringLiteral("%1, %2").arg(writer.name, atRename ? "at the rename" : "early");
                if (atRename) {
                    const int result = korvatest::writtenWithLinkSwappedAtRename(dir.path(), victim,
                                                                                 [&] { return writer.write(target); });
                    QVERIFY2(result == 0, qPrintable(QStringLiteral("%1: %2").arg(what).arg(result)));
                    QVERIFY2(korvatest::readFile(victim) == victimBytes, qPrintable(what));
                    QStringList left = entries(dir.path());
                    left.sort();
                    QVERIFY2(left == (QStringList{"target", "victim"}), qPrintable(what));
                    continue;
                }
                bool written = false;
                korvatest::swapNewFilesForLinks(dir.path(), victim, [&] { written = writer.write(target); });
                QVERIFY2(korvatest::readFile(victim) == victimBytes, qPrintable(what));
                QVERIFY2(!QFileInfo(target).isSymLink(), qPrintable(what));
                const QByteArray now = korvatest::readFile(target);
                QVERIFY2(written ? now.size() > kLimit && now != kPrevious : now == kPrevious, qPrintable(what));
                QStringList left = entries(dir.path());
                left.removeOne(QStringLiteral("target"));
                left.removeOne(QStringLiteral("victim"));
                QVERIFY2(left.size() == 1 && QFileInfo(dir.filePath(left.at(0))).isSymLink(), qPrintable(what));
            }
        }
    }

    // Once a write has found a link in its target's place right after the
    // rename, the name is someone else's for the rest of the run: every
    // later write to it, by any writer and however the path is spelled, is
    // refused before anything is made, with an error and a message of its
    // own. The file the link leads to keeps its bytes, the link stays.
    void aNameFoundReplacedIsNeverWrittenAgain()
    {
        for (const Writer& writer : writers()) {
            QTemporaryDir dir;
            const QString target = dir.filePath(QStringLiteral("target"));
            const QString victim = dir.filePath(QStringLiteral("victim"));
            const QByteArray victimBytes("the user's own text");
            QVERIFY(korvatest::writeFile(target, kPrevious));
            QVERIFY(korvatest::writeFile(victim, victimBytes));
            const auto refusedLater = [&] {
                int first = 0;
                int later = 0;
                QString link;
                const bool written = misc::saveFileAtomically(target, "first", &first) || writer.write(target)
                    || misc::saveFileAtomically(dir.path() + QStringLiteral("/./target"), "later", &later);
                const QString told = QStringLiteral("%1 was replaced by a link to %2 as it was saved; nothing more is "
                                                    "written under that name until the program is started again")
                                         .arg(target, victim);
                return !written && first == misc::ReplacedTargetError && later == misc::ReplacedTargetError
                    && misc::isReplacedTarget(target, &link) && link == victim
                    && widgets::fileFailureDetails(target, later) == told && !misc::isReplacedTarget(victim);
            };
            const int result = korvatest::writtenWithLinkSwappedAtRename(dir.path(), victim, refusedLater);
            QVERIFY2(result == 1, qPrintable(QStringLiteral("%1: %2").arg(writer.name).arg(result)));
            QVERIFY2(korvatest::readFile(victim) == victimBytes, writer.name);
            QVERIFY2(QFileInfo(target).symLinkTarget() == victim, writer.name);
            QStringList left = entries(dir.path());
            left.sort();
            QVERIFY2(left == (QStringList{"target", "victim"}), qPrintable(left.join(' ')));
        }
    }

    // kill -9 as the finished temporary is renamed: before the rename the
    // target is the old file and the temporary still carries the proof
    // that lets the next write take it away; after it, the target is the
    // new file whole and nothing else is left.
    void everyWriterKilledAtItsRenameLeavesNothingForGood()
    {
        QTemporaryDir scratch;
        if (!keepsUserAttributes(scratch.path()))
            QSKIP("the temporary folder's file system keeps no user attributes");
        // Some formats hold the file's name: the uninterrupted write has the same.
        const QString uninterrupted = scratch.filePath(QStringLiteral("target"));
        for (const Writer& writer : writers()) {
            QVERIFY2(writer.write(uninterrupted), writer.name);
            for (const bool afterRename : {false, true}) {
                QTemporaryDir dir;
                const QString target = dir.filePath(QStringLiteral("target"));
                QVERIFY(korvatest::writeFile(target, kPrevious));
                const QString what
                    = QStringLiteral("%1, killed %2 the rename").arg(writer.name, afterRename ? "after" : "before");
                QVERIFY2(korvatest::killedAtRename(dir.path(), afterRename, [&] { writer.write(target); }),
                         qPrintable(what));
                // Some formats stamp the time: the new file is known by its size.
                const QByteArray now = korvatest::readFile(target);
                QVERIFY2(afterRename ? now != kPrevious && now.size() == QFileInfo(uninterrupted).size()
                                     : now == kPrevious,
                         qPrintable(what));
                QVERIFY2(entries(dir.path()).size() == (afterRename ? 1 : 2), qPrintable(what));
                QVERIFY(misc::saveFileAtomically(target, "next"));
                QVERIFY2(entries(dir.path()) == QStringList{"target"}, qPrintable(what));
            }
        }
    }

    // Every writer saves under a name as long as the system takes, in any
    // characters, and leaves nothing beside it.
    void everyWriterSavesUnderTheLongestNames()
    {
        for (const auto& name : longNames()) {
            for (const Writer& writer : writers()) {
                QTemporaryDir dir;
                const QString target = dir.filePath(name.second);
                const QString what = QStringLiteral("%1, %2").arg(writer.name, name.first);
                // The system takes the name.
                QVERIFY2(korvatest::writeFile(target, kPrevious), qPrintable(what));
                QVERIFY2(writer.write(target), qPrintable(what));
                const QByteArray written = korvatest::readFile(target);
                QVERIFY2(written.size() > kLimit && written != kPrevious, qPrintable(what));
                QVERIFY2(entries(dir.path()) == QStringList{name.second}, qPrintable(what));
            }
        }
        // One byte more the system refuses: said before anything is written.
        QTemporaryDir dir;
        int error = 0;
        QVERIFY(!misc::saveFileAtomically(dir.filePath(QString(256, QLatin1Char('n'))), "new", &error));
        QCOMPARE(error, int(ENAMETOOLONG));
        QVERIFY(entries(dir.path()).isEmpty());
    }

    // A writer killed before its rename leaves a temporary named within the
    // system's limit, in whole characters; the next write to the same
    // target takes it away, and only it: the leftover of another long name
    // that begins alike stays until that name is written.
    void leftoversOfLongNamesGoWithTheirOwnTarget()
    {
        QTemporaryDir dir;
        if (!keepsUserAttributes(dir.path()))
            QSKIP("the temporary folder's file system keeps no user attributes");
        for (const auto& name : longNames()) {
            QString other = name.second;
            other[other.size() - 5] = QLatin1Char('m');
            const QStringList targets = {dir.filePath(name.second), dir.filePath(other)};
            for (const QString& target : targets) {
                QVERIFY(korvatest::writeFile(target, kPrevious));
                QVERIFY2(korvatest::killedAtRename(dir.path(), false, [&] { misc::saveFileAtomically(target, "new"); }),
                         name.first);
            }
            const QList<QByteArray> left = rawNames(dir.path());
            QVERIFY2(left.size() == 4, name.first);
            for (const QByteArray& leftover : left) {
                QVERIFY2(leftover.size() <= 255, leftover.constData());
                QVERIFY2(QString::fromUtf8(leftover).toUtf8() == leftover, leftover.constData());
            }
            QVERIFY(misc::saveFileAtomically(targets.at(0), "new"));
            QVERIFY2(entries(dir.path()).size() == 3, name.first);
            QVERIFY(misc::saveFileAtomically(targets.at(1), "new"));
            QStringList now = entries(dir.path());
            now.sort();
            QStringList expected = {name.second, other};
            expected.sort();
            QVERIFY2(now == expected, name.first);
            QVERIFY(QFile::remove(targets.at(0)) && QFile::remove(targets.at(1)));
        }
    }

    // The settings file under a name as long as the system takes (the
    // program's own is short: here the application name makes it long).
    void settingsUnderTheLongestName()
    {
        if (qEnvironmentVariableIsSet("KORVA_LONG_SETTINGS_NAME"))
            QSKIP("the parent process of the phase");
        for (const auto& name : longNames()) {
            QByteArray output;
            QVERIFY2(korvatest::runInChildProcess("settingsUnderTheLongestNamePhase", "KORVA_LONG_SETTINGS_NAME",
                                                  name.second.chopped(4), &output),
                     output.constData());
        }
    }

    void settingsUnderTheLongestNamePhase()
    {
        const QString name = qEnvironmentVariable("KORVA_LONG_SETTINGS_NAME");
        if (name.isEmpty())
            QSKIP("runs in the processes of settingsUnderTheLongestName");
        QCoreApplication::setApplicationName(name);
        ConfigurationManager* settings = ConfigurationManager::instance();
        QVERIFY(settings->fileName().endsWith(name + QStringLiteral(".ini")));
        settings->setValue(QStringLiteral("group/kept"), QStringLiteral("long-named value"));
        int error = 0;
        QVERIFY2(settings->sync(&error), qPrintable(misc::systemReason(error)));
        QVERIFY(korvatest::readFile(settings->fileName()).contains("long-named value"));
        // Nothing of the write is left beside it.
        for (const QString& entry : entries(QFileInfo(settings->fileName()).absolutePath()))
            QVERIFY2(!entry.startsWith(QLatin1Char('.')), qPrintable(entry));
    }

    // Scratch folders in TMPDIR follow the same rule: only "korvadesk-<pid>-
    // <six letters or digits>" of an ended process, held by nobody, with our
    // proof inside and plain files only, is removed when the next one is
    // made. Each folder holds the proof of its own name unless said otherwise.
    void abandonedScratchFoldersGoWithTheNextOne()
    {
        QDir temporary(QDir::tempPath());
        const qint64 ended = endedProcess();
        const QString gone = QStringLiteral("korvadesk-%1-aB3xYz").arg(ended);
        const QStringList kept = {
            QStringLiteral("korvadesk-%1-aB3xY0").arg(getppid()), // running
            QStringLiteral("korvadesk-%1-aB3xY1").arg(ended), // holds a folder
            QStringLiteral("korvadesk-%1-aB3xY2").arg(ended), // held
            QStringLiteral("korvadesk-%1-").arg(ended), // not our pattern
            QStringLiteral("korvadesk-%1-aB.xY3").arg(ended), // not our pattern
            QStringLiteral("korvadesk-%1-aB3xY").arg(ended), // not our pattern
            QStringLiteral("korvadesk-%1-aB3xY45").arg(ended), // not our pattern
            QStringLiteral("korvadesk-0%1-aB3xY4").arg(ended), // not our pattern
            QStringLiteral("korvadesk-%1").arg(ended), // not our pattern
            QStringLiteral("korvadesk-%1-aB3xY5").arg(ended), // no proof
            QStringLiteral("korvadesk-%1-aB3xY6").arg(ended), // the proof of another folder
            QStringLiteral("korvadesk-2024-notes"), // a user's
        };
        const QStringList all = QStringList(kept) << gone;
        for (const QString& name : all) {
            QVERIFY(temporary.mkdir(name));
            QVERIFY(korvatest::writeFile(temporary.filePath(name + QStringLiteral("/settings.ini.lock")), "1"));
            if (!name.endsWith(QStringLiteral("aB3xY5")) && !name.endsWith(QStringLiteral("notes")))
                QVERIFY(giveScratchProof(temporary.filePath(name), QFile::encodeName(name)));
        }
        QVERIFY(giveScratchProof(temporary.filePath(kept.at(10)), QFile::encodeName(gone)));
        QVERIFY(temporary.mkdir(kept.at(1) + QStringLiteral("/inside")));
        const int held = open(QFile::encodeName(temporary.filePath(kept.at(2))).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(held >= 0);
        QCOMPARE(flock(held, LOCK_EX | LOCK_NB), 0);

        {
            misc::ScratchFolder scratch;
            QVERIFY(scratch.isValid());
            QVERIFY(scratch.filePath(QStringLiteral("x")).contains(QStringLiteral("/korvadesk-%1-").arg(getpid())));
        }
        close(held);
        QVERIFY(!temporary.exists(gone));
        for (const QString& name : kept)
            QVERIFY2(QFile::exists(temporary.filePath(name + QStringLiteral("/settings.ini.lock"))), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY(QDir(temporary.filePath(name)).removeRecursively());
        QVERIFY(temporary.entryList({QStringLiteral("korvadesk-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }

    // The settings text is made in memory and written beside the file: a
    // process killed in the middle of it leaves a temporary there, which
    // the next write takes away, and nothing anywhere else.
    void killedSettingsWriteIsClearedByTheNextOne()
    {
        ConfigurationManager* settings = ConfigurationManager::instance();
        const QDir folder = QFileInfo(settings->fileName()).absoluteDir();
        const QStringList temporaries{QStringLiteral(".*.korvadesk-*.tmp")};
        QVERIFY(korvatest::killedWhileWriting(100, [&] {
            settings->setValue(QStringLiteral("group/long"), QString(4000, QLatin1Char('k')));
            settings->sync();
        }));
        QCOMPARE(folder.entryList(temporaries, QDir::Files | QDir::Hidden).size(), 1);
        settings->setValue(QStringLiteral("group/after"), 1);
        QVERIFY(settings->sync());
        QVERIFY(folder.entryList(temporaries, QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(QDir(QDir::tempPath()).entryList({QStringLiteral("korvadesk-*")}, QDir::Dirs).isEmpty());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KorvaDesk.WriteFailures"));
    WriteFailuresTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_writefailures.moc"
