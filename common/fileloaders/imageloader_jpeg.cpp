/*
 * Decodes JPEG files into the caller's image record and encodes records back to JPEG, both through
 * libjpeg. The reader and the writer each prepare a libjpeg object with an error manager that
 * jumps instead of exiting, then call an inner function holding the jump target. Whatever must be
 * released lives in a struct owned by the outer function, because a jump skips destructors. Grey
 * pictures become 8-bit with a palette, the rest become 32-bit. CMYK passes through the embedded
 * colour profile, then a built-in one, then plain arithmetic. The record is filled after decoding
 * has fully succeeded.
 */
#include "fileloaders/imageloader.h"
#include "fileloaders/imageloader_gate.h"
#include "fileloaders/imageloader_io.h"

#include <QFile>
#include <QByteArray>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <lcms2.h>

namespace korvadesk {
namespace common {
namespace fileloaders {

using namespace imageio;

namespace {

// Highest plausible ratio of decoded pixel bytes to file bytes; a flat
// image in baseline JPEG stays far below it.
constexpr uint64_t kJpegMaxRatio = 2048;
// Working memory libjpeg may take (progressive files keep every
// coefficient); past it the decoder fails instead of allocating.
constexpr uint64_t kJpegBaseWorkMemory = uint64_t(128) << 20;
constexpr uint64_t kJpegMaxWorkMemory = uint64_t(2) << 30;
// Progressive files may repeat scans without end; real ones have a dozen.
constexpr int kJpegMaxScans = 1000;
constexpr unsigned kIccMarker = JPEG_APP0 + 2;
// Twelve bytes of signature with its terminator, one byte of sequence number and one byte of chunk
// count; profile data starts after them.
constexpr unsigned kIccHeadSize = 14;
constexpr const char* kOffsetProfile = ":/color/offset-profile";
constexpr int kBatchRows = 16;

// libjpeg's default error exit ends the process; ours jumps back to the
// reader or writer, which cleans up and returns false. Messages go nowhere.
struct JpegErrorManager {
    // Must stay the first member: jpegErrorExit casts libjpeg's pointer to this field back to the
    // whole struct to reach the jump buffer.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void jpegOutputMessage(j_common_ptr)
{
}

// A file that ends early would be decoded to its full size from nothing:
// that warning fails the read instead.
void jpegEmitMessage(j_common_ptr info, int level)
{
    // Negative levels are warnings, higher ones trace messages, which are dropped. Other warnings
    // are counted and decoding goes on, so slightly damaged pictures still load.
    if (level < 0) {
        info->err->num_warnings++;
        if (info->err->msg_code == JWRN_JPEG_EOF)
            info->err->error_exit(info);
    }
}

void jpegProgress(j_common_ptr info)
{
    // ERREXIT ends in jpegErrorExit, so an excess of scans leaves decodeJpeg through its jump
    // target. The code chosen is not the out-of-memory one, hence the file counts as damaged.
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kJpegMaxScans)
        ERREXIT(info, JERR_NOT_COMPILED);
}

void installErrorManager(JpegErrorManager& err)
{
    // Fills in every handler with libjpeg's defaults, so the three replacements have to come after
    // it.
    jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.output_message = jpegOutputMessage;
    err.mgr.emit_message = jpegEmitMessage;
}

QByteArray offsetProfile()
{
    QFile resource(QString::fromLatin1(kOffsetProfile));
    // An unopenable resource yields an empty array, which convertCmykWithProfile refuses by its
    // length check.
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

// Adobe-style CMYK (0 = full ink) to BGRX in place through the profile;
// false when the profile is unusable for it.
bool convertCmykWithProfile(unsigned char* pixels, uint64_t count, const void* profile, size_t length)
{
    // Each refusal happens before a pixel is touched, so after false the caller can try another
    // profile on the same data.
    if (!profile || length == 0)
        return false;
    cmsHPROFILE cmyk = cmsOpenProfileFromMem(profile, cmsUInt32Number(length));
    if (!cmyk)
        return false;
    bool done = false;
    // An embedded profile may describe RGB or grey; a transform built on it would misread the four
    // ink channels.
    if (cmsGetColorSpace(cmyk) == cmsSigCmykData) {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM transform =
            srgb ? cmsCreateTransform(cmyk, TYPE_CMYK_8_REV, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0) : nullptr;
        // Source and destination may be the same buffer because both formats take four bytes per
        // pixel. The reversed CMYK type matches samples where 0 is full ink.
        if (transform) {
            // cmsDoTransform counts in 32 bits; a 32768 x 32768 image is 2^30.
            cmsDoTransform(transform, pixels, pixels, cmsUInt32Number(count));
            cmsDeleteTransform(transform);
            done = true;
        }
        if (srgb)
            cmsCloseProfile(srgb);
    }
    cmsCloseProfile(cmyk);
    return done;
}

void convertCmyk(jpeg_decompress_struct* info, unsigned char* pixels, uint64_t count)
{
    unsigned char* embedded = nullptr;
    unsigned int length = 0;
    bool done = false;
    // The profile is assembled from the markers saved while the header was read. The buffer comes
    // from malloc, so it is freed with free whether or not the conversion worked.
    if (read_icc_profile(info, &embedded, &length)) {
        done = convertCmykWithProfile(pixels, count, embedded, length);
        std::free(embedded);
    }
    if (!done) {
        const QByteArray profile = offsetProfile();
        done = convertCmykWithProfile(pixels, count, profile.constData(), size_t(profile.size()));
    }
    if (done) {
        // The transform does not write the fourth byte, which still holds the black sample; it is
        // cleared because the record is committed without alpha.
        for (uint64_t i = 0; i < count; ++i)
            pixels[4 * i + 3] = 0;
        return;
    }
    // Without a usable profile, each inverted ink is scaled by inverted black: cyan 200 with black
    // 128 gives red 200 * 128 / 255 = 100. All four samples are read first, since the output order
    // is blue, green, red and overwrites them.
    for (uint64_t i = 0; i < count; ++i, pixels += 4) {
        const unsigned k = pixels[3];
        const unsigned char c0 = pixels[0], c1 = pixels[1], c2 = pixels[2];
        pixels[0] = uint8_t(c2 * k / 255);
        pixels[1] = uint8_t(c1 * k / 255);
        pixels[2] = uint8_t(c0 * k / 255);
        pixels[3] = 0;
    }
}

// Owned by readJpeg rather than decodeJpeg, so buffers and libjpeg state survive a jump and are
// released in one place.
struct JpegRead {
    jpeg_decompress_struct info;
    JpegErrorManager err;
    jpeg_progress_mgr progress;
    CBuffer pixels;
    CBuffer palette;
    std::unique_ptr<JSAMPROW[], FreeDeleter> rows;
    unsigned width = 0;
    unsigned height = 0;
    unsigned depth = 0;
};

bool decodeJpeg(FILE* file, uint64_t fileSize, LoadGate& gate, JpegRead* s)
{
    // Must run before the first libjpeg call, as any of them may jump here. The function holding
    // it must not have returned by then, which is why decoding is a function of its own.
    if (setjmp(s->err.jump)) {
        // Working memory that libjpeg could not have. A file that asks for
        // more than its budget (max_memory_to_use) fails as damaged.
        return s->err.mgr.msg_code == JERR_OUT_OF_MEMORY ? gate.outOfMemory() : false;
    }
    // Creation clears the object except for its error pointer, so the progress monitor and the
    // memory budget are set afterwards.
    jpeg_create_decompress(&s->info);
    s->progress.progress_monitor = jpegProgress;
    s->info.progress = &s->progress;
    jpeg_stdio_src(&s->info, file);
    // Has to precede jpeg_read_header, or the profile chunks are discarded as they pass. The limit
    // 0xFFFF keeps a marker at its full length.
    jpeg_save_markers(&s->info, kIccMarker, 0xFFFF);
    // The budget grows with the file: 1 MiB of input gets 128 + 64 = 192 MiB.
    s->info.mem->max_memory_to_use =
        long(std::min(kJpegBaseWorkMemory + fileSize * 64, kJpegMaxWorkMemory));
    jpeg_read_header(&s->info, TRUE);

    const unsigned width = s->info.image_width;
    const unsigned height = s->info.image_height;
    // A colour space of none of these is a kind of JPEG this reader does not
    // take, not a damaged file: told before the size is admitted.
    unsigned components = 0;
    // The output format can be chosen between reading the header and starting to decompress.
    // libjpeg turns YCbCr into BGRX and YCCK into CMYK itself, leaving just CMYK to convert here.
    switch (s->info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        s->info.out_color_space = JCS_GRAYSCALE;
        components = 1;
        break;
    case JCS_RGB:
    case JCS_YCbCr:
        s->info.out_color_space = JCS_EXT_BGRX;
        components = 4;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        s->info.out_color_space = JCS_CMYK;
        components = 4;
        break;
    default:
        return false;
    }
    if (!gate.admit(width, height))
        return false;
    const uint64_t rowBytes = uint64_t(width) * components;
    // Checked before decompression starts, since for progressive files that call already reads the
    // scans. A 4000 x 3000 colour picture decodes to 48,000,000 bytes, so the file must have at
    // least 23,437.
    if (!decodedSizePlausible(rowBytes * height, fileSize, kJpegMaxRatio))
        return false;

    jpeg_start_decompress(&s->info);
    // The buffer and row pointers are laid out from the header's numbers; if libjpeg produced
    // wider rows it would write past them.
    if (s->info.output_components != int(components) || s->info.output_width != width
        || s->info.output_height != height)
        return false;
    s->pixels = allocZeroed(rowBytes * height);
    s->rows.reset(static_cast<JSAMPROW*>(std::malloc(sizeof(JSAMPROW) * height)));
    if (!s->pixels || !s->rows)
        return gate.outOfMemory();
    // Rows are packed without padding, so libjpeg decodes straight into the final buffer.
    for (unsigned y = 0; y < height; ++y)
        s->rows[y] = s->pixels.get() + y * rowBytes;
    // One call may deliver fewer rows than asked for, so each round resumes at output_scanline.
    // Zero rows means no progress and would loop forever.
    while (s->info.output_scanline < height) {
        const unsigned next = s->info.output_scanline;
        if (jpeg_read_scanlines(&s->info, s->rows.get() + next, height - next) == 0)
            return false;
    }

    const uint64_t count = uint64_t(width) * height;
    if (components == 1) {
        s->palette = allocZeroed(768);
        if (!s->palette)
            return gate.outOfMemory();
        // Grey level i maps to the entry i, i, i, so the samples serve as palette indices
        // unchanged.
        for (unsigned i = 0; i < 256; ++i)
            std::memset(s->palette.get() + 3 * i, int(i), 3);
        s->depth = 8;
    } else if (s->info.out_color_space == JCS_CMYK) {
        // Must come before jpeg_finish_decompress, which releases the saved markers holding the
        // embedded profile.
        convertCmyk(&s->info, s->pixels.get(), count);
        s->depth = 32;
    } else {
        unsigned char* p = s->pixels.get();
        // libjpeg does not promise a value for the filler byte of BGRX, so it is set to 0.
        for (uint64_t i = 0; i < count; ++i)
            p[4 * i + 3] = 0;
        s->depth = 32;
    }
    // Reads on to the end marker and can still jump, in which case the finished pixels are
    // discarded with the struct.
    jpeg_finish_decompress(&s->info);
    s->width = width;
    s->height = height;
    return true;
}

// Rows of the record as red, green, blue bytes for the compressor.
void packRgbRow(const ImageLoader_Image* image, unsigned y, unsigned char* out)
{
    const unsigned width = image->width;
    const unsigned char* src = image->pixels + uint64_t(y) * width * (image->depth / 8);
    if (image->depth == 8) {
        for (unsigned x = 0; x < width; ++x, out += 3)
            std::memcpy(out, image->palette + 3 * src[x], 3);
    } else if (image->depth == 16) {
        for (unsigned x = 0; x < width; ++x, out += 3)
            rgb565ToRgb(get16(src + 2 * x), out[0], out[1], out[2]);
    } else if (image->hasAlpha) {
        // JPEG has no alpha, so pixels are blended over white: channel 100 at alpha 128 becomes
        // 177, at alpha 0 it becomes 255 and at alpha 255 it stays 100.
        for (unsigned x = 0; x < width; ++x, out += 3, src += 4) {
            out[0] = blendOverWhite(src[2], src[3]);
            out[1] = blendOverWhite(src[1], src[3]);
            out[2] = blendOverWhite(src[0], src[3]);
        }
    } else {
        for (unsigned x = 0; x < width; ++x, out += 3, src += 4) {
            out[0] = src[2];
            out[1] = src[1];
            out[2] = src[0];
        }
    }
}

struct JpegWrite {
    jpeg_compress_struct info;
    JpegErrorManager err;
    CBuffer batch;
};

bool encodeJpeg(FILE* file, const ImageLoader_Image* image, int option, JpegWrite* s)
{
    if (setjmp(s->err.jump))
        return false;
    jpeg_create_compress(&s->info);
    jpeg_stdio_dest(&s->info, file);
    s->info.image_width = image->width;
    s->info.image_height = image->height;
    s->info.input_components = 3;
    s->info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that is set before; it would also overwrite a
    // quality set earlier.
    jpeg_set_defaults(&s->info);
    // The option counts compression, not quality: 25 gives quality 75, 0 gives 100. Values outside
    // 0 to 100 leave libjpeg's default.
    if (option >= 0 && option <= 100)
        jpeg_set_quality(&s->info, 100 - option, TRUE);
    jpeg_start_compress(&s->info, TRUE);
    const size_t rowBytes = size_t(image->width) * 3;
    JSAMPROW rows[kBatchRows];
    while (s->info.next_scanline < s->info.image_height) {
        const unsigned first = s->info.next_scanline;
        // The last batch may be short: 100 rows go out as six batches of 16 and one of 4.
        const unsigned count = std::min<unsigned>(kBatchRows, image->height - first);
        for (unsigned i = 0; i < count; ++i) {
            rows[i] = s->batch.get() + i * rowBytes;
            packRgbRow(image, first + i, rows[i]);
        }
        if (jpeg_write_scanlines(&s->info, rows, count) != count)
            return false;
    }
    jpeg_finish_compress(&s->info);
    return true;
}

} // namespace

// Joins the profile chunks saved in the marker list into one malloc buffer that the caller frees.
// It returns false, with null and 0 in the outputs, for a missing, inconsistent or incomplete
// profile and when memory runs out.
bool read_icc_profile(jpeg_decompress_struct* info, unsigned char** data, unsigned int* length)
{
    if (!data || !length)
        return false;
    *data = nullptr;
    *length = 0;
    if (!info)
        return false;

    const jpeg_saved_marker_ptr none = nullptr;
    // The sequence number is one byte counted from 1, so 256 slots cover every value and slot 0
    // stays empty.
    jpeg_saved_marker_ptr chunks[256] = {};
    unsigned total = 0;
    for (jpeg_saved_marker_ptr m = info->marker_list; m; m = m->next) {
        if (m->marker != kIccMarker || m->data_length < kIccHeadSize
            || std::memcmp(m->data, "ICC_PROFILE", 12) != 0)
            continue;
        const unsigned sequence = m->data[12];
        const unsigned count = m->data[13];
        if (total == 0)
            total = count;
        // Chunks must agree on the count and use each number once. A count of 0 fails too, as no
        // sequence number fits it.
        if (count != total || sequence == 0 || sequence > count || chunks[sequence] != none)
            return false;
        chunks[sequence] = m;
    }
    if (total == 0)
        return false;
    uint64_t bytes = 0;
    // Finds gaps: chunks 1 and 3 of 3 are refused. The subtraction cannot wrap, because shorter
    // markers were skipped above.
    for (unsigned i = 1; i <= total; ++i) {
        if (!chunks[i])
            return false;
        bytes += chunks[i]->data_length - kIccHeadSize;
    }
    if (bytes == 0)
        return false;
    unsigned char* profile = static_cast<unsigned char*>(std::malloc(size_t(bytes)));
    if (!profile)
        return false;
    unsigned char* p = profile;
    // Copies by sequence number, as chunks may appear in the file in another order.
    for (unsigned i = 1; i <= total; ++i) {
        const size_t n = chunks[i]->data_length - kIccHeadSize;
        std::memcpy(p, chunks[i]->data + kIccHeadSize, n);
        p += n;
    }
    *data = profile;
    *length = unsigned(bytes);
    return true;
}

bool ImageLoader::checkJpegHeader(const char* path)
{
    InputFile file(path);
    unsigned char soi[2];
    return file.isOpen() && file.read(soi, 2) && soi[0] == 0xFF && soi[1] == 0xD8;
}

namespace imageio {

bool readJpeg(const char* path, ImageLoader_Image* image, LoadGate& gate)
{
    if (!image)
        return false;
    InputFile file(path);
    if (!file.isOpen())
        return false;
    // Zeroed first, so that destroying it is safe whatever point an error
    // jumped back from.
    JpegRead s;
    std::memset(&s.info, 0, sizeof(s.info));
    std::memset(&s.progress, 0, sizeof(s.progress));
    installErrorManager(s.err);
    s.info.err = &s.err.mgr;
    const bool decoded = decodeJpeg(file.handle(), file.size(), gate, &s);
    // Runs after success and failure alike, releasing whatever libjpeg had allocated when it
    // stopped.
    jpeg_destroy_decompress(&s.info);
    if (!decoded)
        return false;
    commitRecord(image, uint16_t(s.width), uint16_t(s.height), uint8_t(s.depth), false, std::move(s.pixels),
                 std::move(s.palette));
    return true;
}

} // namespace imageio

bool ImageLoader::saveJpeg(const char* path, ImageLoader_Image* image, int option)
{
    if (!writableRecord(path, image))
        return false;
    JpegWrite s;
    // Allocated before the output file is created, so running out of memory here leaves the disk
    // untouched.
    s.batch = allocZeroed(uint64_t(image->width) * 3 * kBatchRows);
    if (!s.batch)
        return false;
    OutputFile file(path);
    if (!file.isOpen())
        return false;
    std::memset(&s.info, 0, sizeof(s.info));
    installErrorManager(s.err);
    s.info.err = &s.err.mgr;
    const bool encoded = encodeJpeg(file.handle(), image, option, &s);
    jpeg_destroy_compress(&s.info);
    // Commits after a complete encode only; jpeg_finish_compress has by then passed its last
    // buffered bytes to the file.
    return encoded && file.commit();
}

} // namespace fileloaders
} // namespace common
} // namespace korvadesk
