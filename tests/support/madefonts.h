#ifndef KORVA_MADEFONTS_H
#define KORVA_MADEFONTS_H

// Font families made in numbers from one fixture font, for the tests and
// the bench of the font family list: a machine with as many families
// installed as a designer's.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace korvatest {

// The fixture's family "Korva 0000 iiiiiiii" (tests/data/fonts/
// make_family_fonts.py) with its number and its eight letters rewritten in
// place: "i" narrow, "W" wide.
QString madeFamilyName(int number, char letter = 'i');
QByteArray madeFamilyFont(const QByteArray& fixture, int number, char letter = 'i');

// A temporary folder of `count` made families, numbered from 0, written in
// the letter `letterOf(number)` gives, and a fontconfig file that adds them
// to the system's fonts. Fontconfig reads the file named in
// FONTCONFIG_FILE once, when it is first asked for fonts: before the
// application is made.
class MadeFontFolder
{
public:
    explicit MadeFontFolder(
        int count, const std::function<char(int)>& letterOf = [](int) { return 'i'; });

    bool ready() const { return mReady; }
    QString configFile() const;

private:
    QTemporaryDir mRoot;
    bool mReady = false;
};

} // namespace korvatest

#endif
