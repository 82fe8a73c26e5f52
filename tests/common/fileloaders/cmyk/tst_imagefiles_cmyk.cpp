// CMYK JPEG files (made by Pillow and ImageMagick in the test run) convert as
// Little CMS converts their CMYK values with the same profiles, and the ICC
// profile is put together from its APP2 chunks only when every chunk is there.

#include "../imagerecordtools.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <jpeglib.h>
#include <lcms2.h>

using namespace imagetest;
using korvadesk::common::fileloaders::read_icc_profile;

namespace {

// Builds its JPEGs once, then loads each and compares every pixel with Little CMS run over the
// CMYK values that Pillow decodes from the same file. Files go in pairs in one temporary
// directory: name.jpg is the input and name.cmyk its raw values, so a test row needs only the name
// and the profile to expect. A second test leaves files out and hands read_icc_profile a marker
// list built in memory. The size here must match the 40 x 24 written into the Python script.
constexpr int kWidth = 40;
constexpr int kHeight = 24;

// A made-up CMYK printing characterisation, far from the offset profile, so
// that using one profile for the other shows.
cmsInt32Number sampleCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    cmsCIELab lab;
    // Full black gives L = 0 whatever the other inks; full cyan, magenta and yellow without black
    // give 100 * (1 - 0.75) = 25. Full magenta alone gives a = 70, full cyan alone a = -49.
    lab.L = 100.0 * (1.0 - k) * (1.0 - 0.25 * (c + m + y));
    lab.a = 70.0 * (m - 0.7 * c);
    lab.b = 70.0 * (y - 0.5 * c - 0.3 * m);
    cmsFloat2LabEncoded(out, &lab);
    // A zero return would stop the sampling and leave the remaining grid nodes unfilled.
    return TRUE;
}

// Grid 11 makes the profile about 90 KB: more than one APP2 chunk.
QByteArray makeCmykProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1); // a bare CLUT is a v2 lut16, not a v4 lutAtoB
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
    // 11 points on each of 4 ink axes are 14641 nodes; with 3 outputs of 2 bytes that is 87846
    // bytes, which fits in two chunks but not in one. The null table is filled by the sampler
    // below.
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 11, 4, 3, nullptr);
    cmsStageSampleCLut16bit(clut, sampleCmyk, nullptr, 0);
    cmsPipelineInsertStage(lut, cmsAT_BEGIN, clut);
    cmsWriteTag(profile, cmsSigAToB0Tag, lut);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    // Frees the CLUT stage too, since inserting it gave it to the pipeline. The profile keeps its
    // own copy of the written tag, so this may come before saving.
    cmsPipelineFree(lut);
    cmsUInt32Number size = 0;
    // With a null buffer the call only reports the size needed; the second call writes the bytes.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(int(size), 0);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// CMYK values (0 = no ink) to RGBA through a profile, as Little CMS does it.
QByteArray lcmsRgba(const QByteArray& cmyk, const QByteArray& profileBytes)
{
    cmsHPROFILE profile = cmsOpenProfileFromMem(profileBytes.constData(), cmsUInt32Number(profileBytes.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(profile, TYPE_CMYK_8, srgb, TYPE_RGBA_8, INTENT_PERCEPTUAL, 0);
    const int count = cmyk.size() / 4;
    QByteArray out(count * 4, char(255));
    cmsDoTransform(transform, cmyk.constData(), out.data(), cmsUInt32Number(count));
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(profile);
    // The colour transform does not supply alpha. It is set to 255 because rgba() gives that for a
    // record without alpha, so that only colour can differ in the comparison.
    for (int i = 3; i < out.size(); i += 4)
        out[i] = char(255);
    return out;
}

// Takes the output directory and the profile file as arguments. Cyan, magenta and yellow change in
// blocks of 8 pixels while black runs as a ramp: at x = 17, y = 9 the values are 120, 110, 155 and
// 96. The .cmyk files are decoded back from the finished JPEGs, so compression loss does not count
// as a conversion error. A failing ImageMagick call fails the script.
const char* kMakeJpegs = R"(
import subprocess, sys
from PIL import Image
out, profile = sys.argv[1], open(sys.argv[2], 'rb').read()
im = Image.new('CMYK', (40, 24))
px = im.load()
for y in range(24):
    for x in range(40):
        px[x, y] = ((x // 8) * 60, (y // 8) * 110, 255 - (x // 8) * 50, (x * 3 + y * 5) % 200)
im.save(out + '/plain.jpg', quality=100, subsampling=0)
im.save(out + '/embedded.jpg', quality=100, subsampling=0, icc_profile=profile)
Image.new('RGB', (40, 24), (30, 140, 220)).save(out + '/rgb.png')
subprocess.run(['convert', out + '/rgb.png', '-colorspace', 'CMYK', '-quality', '100', out + '/magick.jpg'],
               check=True)
for name in ('plain', 'embedded', 'magick'):
    open(out + '/' + name + '.cmyk', 'wb').write(Image.open(out + '/' + name + '.jpg').tobytes())
)";

// Writes CMYK values (0 = no ink) as a YCCK JPEG the way Adobe software
// does: inverted, with the Adobe marker libjpeg adds for YCCK.
bool writeYcck(const QString& path, const QByteArray& cmyk)
{
    FILE* file = std::fopen(path.toLatin1().constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // Set before jpeg_create_compress, which already reports its errors through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // The order matters: the defaults depend on in_color_space and would keep the file in CMYK,
    // and choosing YCCK afterwards sets the sampling factors again, so those are changed last.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, 100, TRUE);
    // Full resolution for all four components; the YCCK defaults would halve the two chroma
    // components in both directions.
    for (int c = 0; c < 4; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    QByteArray row(kWidth * 4, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int i = 0; i < row.size(); ++i)
            row[i] = char(255 - uint8_t(cmyk[y * kWidth * 4 + i]));
        JSAMPROW pointer = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg leaves the stream open, and closing it can still reveal a failed write.
    return std::fclose(file) == 0;
}

const char* kDecodeCmyk = R"(
import sys
from PIL import Image
open(sys.argv[2], 'wb').write(Image.open(sys.argv[1]).tobytes())
)";

} // namespace

class TestImageFilesCmyk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsLikeLittleCms_data();
    void convertsLikeLittleCms();
    void readIccProfile_data();
    void readIccProfile();

private:
    // Removed with everything in it when the test object goes.
    QTemporaryDir mDir;
    // The expected profile wherever a file carries no complete one of its own.
    QByteArray mOffsetProfile;
    QByteArray mOtherProfile;
};

// If a check fails here, QtTest runs none of the test functions, so they can rely on every file
// being present.
void TestImageFilesCmyk::initTestCase()
{
    QVERIFY(mDir.isValid());
    mOffsetProfile = korvatest::readFile(
        QStringLiteral(KORVA_SOURCE_DIR "/resources/common/color/ISOcoated_v2_300_bas.icc"));
    QVERIFY(mOffsetProfile.size() > 100000);
    mOtherProfile = makeCmykProfile();
    // A marker's 16-bit length counts its own 2 bytes, which leaves 65533; the 12-byte name and
    // the two chunk numbers take 14 more, which leaves 65519 for profile data.
    QVERIFY(mOtherProfile.size() > 65519); // more than one marker's worth
    const QString profileFile = mDir.filePath(QStringLiteral("other.icc"));
    QVERIFY(korvatest::writeFile(profileFile, mOtherProfile));
    QVERIFY(runTool(python(), {QStringLiteral("-c"), QString::fromLatin1(kMakeJpegs), mDir.path(), profileFile}));

    // Drop the second ICC chunk: the profile is then incomplete.
    QByteArray jpeg = korvatest::readFile(mDir.filePath(QStringLiteral("embedded.jpg")));
    const QByteArray head = QByteArray::fromHex("ffe2");
    int at = jpeg.indexOf(head);
    // Searches on from behind the first APP2 marker. These two bytes might also turn up inside
    // data, so the name is checked next, 4 bytes on, behind marker and length.
    at = jpeg.indexOf(head, at + 2);
    QVERIFY(at > 0 && jpeg.mid(at + 4, 11) == "ICC_PROFILE");
    // Big-endian, counting its own two bytes but not the marker's: 01 00 means 256, and 258 bytes
    // are removed.
    const int length = (uint8_t(jpeg[at + 2]) << 8) | uint8_t(jpeg[at + 3]);
    jpeg.remove(at, 2 + length);
    QVERIFY(korvatest::writeFile(mDir.filePath(QStringLiteral("incomplete.jpg")), jpeg));
    // Dropping a marker leaves the compressed picture alone, so the CMYK values are those of
    // embedded.jpg.
    QVERIFY(korvatest::writeFile(mDir.filePath(QStringLiteral("incomplete.cmyk")),
                                 korvatest::readFile(mDir.filePath(QStringLiteral("embedded.cmyk")))));

    // YCCK, read back by Pillow for the CMYK values it holds.
    const QString ycck = mDir.filePath(QStringLiteral("ycck.jpg"));
    QVERIFY(writeYcck(ycck, korvatest::readFile(mDir.filePath(QStringLiteral("plain.cmyk")))));
    // Conversion to YCCK and back rounds, so plain.cmyk cannot serve as the expected values for
    // this file.
    QVERIFY(runTool(python(), {QStringLiteral("-c"), QString::fromLatin1(kDecodeCmyk), ycck,
                               mDir.filePath(QStringLiteral("ycck.cmyk"))}));
}

void TestImageFilesCmyk::convertsLikeLittleCms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("embedded"); // which profile Little CMS is given
    QTest::newRow("no profile: the compiled-in one") << "plain" << false;
    QTest::newRow("embedded profile in two chunks") << "embedded" << true;
    QTest::newRow("incomplete chunks: the compiled-in one") << "incomplete" << false;
    QTest::newRow("ImageMagick") << "magick" << false;
    QTest::newRow("YCCK") << "ycck" << false;
}

void TestImageFilesCmyk::convertsLikeLittleCms()
{
    QFETCH(QString, name);
    QFETCH(bool, embedded);
    const QByteArray file = mDir.filePath(name + QStringLiteral(".jpg")).toLatin1();
    Record record;
    QVERIFY(ImageLoader::checkJpegHeader(file.constData()));
    QVERIFY(ImageLoader::loadJpeg(file.constData(), record.get()));
    QCOMPARE(int(record->depth), 32);
    QVERIFY(!record->hasAlpha);
    QCOMPARE(int(record->width), kWidth);
    QCOMPARE(int(record->height), kHeight);
    // rgba() ignores the fourth byte when the record has no alpha, so its being 0 is checked here.
    for (int i = 3; i < kWidth * kHeight * 4; i += 4)
        QCOMPARE(int(record->pixels[i]), 0);

    const QByteArray cmyk = korvatest::readFile(mDir.filePath(name + QStringLiteral(".cmyk")));
    QCOMPARE(cmyk.size(), kWidth * kHeight * 4);
    const QByteArray expected = lcmsRgba(cmyk, embedded ? mOtherProfile : mOffsetProfile);
    int where = -1;
    // Arrays of unequal size give 256 and leave the index at -1. Otherwise the index names the
    // worst byte: 165 is green in pixel 41, which is x = 1, y = 1. Two levels are allowed for
    // rounding.
    const int difference = maxDifference(rgba(record.image), expected, &where);
    QVERIFY2(difference <= 2, qPrintable(QStringLiteral("byte %1 differs by %2").arg(where).arg(difference)));
    // The two profiles really give different colours, so the one used counts.
    QVERIFY(maxDifference(lcmsRgba(cmyk, mOtherProfile), lcmsRgba(cmyk, mOffsetProfile)) > 20);
}

void TestImageFilesCmyk::readIccProfile_data()
{
    QTest::addColumn<QList<QByteArray>>("markers"); // marker payloads, APP2 unless prefixed "!"
    QTest::addColumn<QByteArray>("profile");        // empty: refused
    auto chunk = [](int sequence, int count, const QByteArray& bytes) {
        // The length 12 takes in the terminating zero, which belongs to the marker's name. With
        // sequence and count the header is 14 bytes, so a chunk of "abc" has 17.
        return QByteArray("ICC_PROFILE", 12) + char(sequence) + char(count) + bytes;
    };
    QTest::newRow("none") << QList<QByteArray>{} << QByteArray();
    QTest::newRow("one chunk") << QList<QByteArray>{chunk(1, 1, "abc")} << QByteArray("abc");
    QTest::newRow("out of order") << QList<QByteArray>{chunk(2, 2, "def"), chunk(1, 2, "abc")}
                                  << QByteArray("abcdef");
    // Three kinds to pass over: a well-formed chunk in APP1, an APP2 whose name differs in its
    // last letter, and an APP2 shorter than the chunk header.
    QTest::newRow("other markers ignored")
        << QList<QByteArray>{QByteArray("!") + chunk(1, 1, "xyz"), QByteArray("ICC_PROFILX") + chunk(1, 1, "x"),
                             chunk(1, 1, "abc"), QByteArray("ICC_PROF")}
        << QByteArray("abc");
    QTest::newRow("missing chunk") << QList<QByteArray>{chunk(1, 3, "a"), chunk(3, 3, "c")} << QByteArray();
    // The number of chunks agrees with the count, yet number 2 never comes, so counting markers
    // alone would not be enough.
    QTest::newRow("repeated chunk") << QList<QByteArray>{chunk(1, 2, "a"), chunk(1, 2, "a")} << QByteArray();
    QTest::newRow("sequence 0") << QList<QByteArray>{chunk(0, 1, "a")} << QByteArray();
    QTest::newRow("sequence past count") << QList<QByteArray>{chunk(2, 1, "a")} << QByteArray();
    QTest::newRow("counts disagree") << QList<QByteArray>{chunk(1, 2, "a"), chunk(2, 3, "b")} << QByteArray();
    QTest::newRow("empty profile") << QList<QByteArray>{chunk(1, 1, "")} << QByteArray();
}

void TestImageFilesCmyk::readIccProfile()
{
    QFETCH(QList<QByteArray>, markers);
    QFETCH(QByteArray, profile);
    // The decoder's saved-marker list, built by hand.
    QList<QByteArray> payloads;
    // Sized once, because the nodes point at one another and must not move.
    QVector<jpeg_marker_struct> nodes(markers.size());
    for (int i = 0; i < markers.size(); ++i) {
        const bool other = markers[i].startsWith('!');
        payloads << (other ? markers[i].mid(1) : markers[i]);
        nodes[i].marker = uint8_t(other ? JPEG_APP0 + 1 : JPEG_APP0 + 2);
        nodes[i].data_length = unsigned(payloads[i].size());
        nodes[i].original_length = nodes[i].data_length;
        // Points into the payload's own buffer, which stays put while the list grows; payloads
        // must outlive the call to read_icc_profile.
        nodes[i].data = reinterpret_cast<JOCTET*>(payloads[i].data());
        nodes[i].next = i + 1 < markers.size() ? &nodes[i + 1] : nullptr;
    }
    jpeg_decompress_struct info;
    // No decoder is created; the marker list is the one member given a value.
    std::memset(&info, 0, sizeof(info));
    info.marker_list = nodes.isEmpty() ? nullptr : nodes.data();

    // Neither null nor zero, so that a refusal passes only if the function clears both outputs
    // itself.
    unsigned char* data = reinterpret_cast<unsigned char*>(1);
    unsigned int length = 99;
    const bool found = read_icc_profile(&info, &data, &length);
    QCOMPARE(found, !profile.isEmpty());
    if (!found) {
        QVERIFY(data == nullptr);
        QCOMPARE(length, 0u);
        return;
    }
    QCOMPARE(QByteArray(reinterpret_cast<char*>(data), int(length)), profile);
    // The profile buffer belongs to the caller, who releases it with free.
    std::free(data);
}

QTEST_GUILESS_MAIN(TestImageFilesCmyk)
#include "tst_imagefiles_cmyk.moc"
