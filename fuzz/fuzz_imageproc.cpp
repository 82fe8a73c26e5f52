// Differential fuzzing of the stroke morphology against OpenCV's own calls,
// and robustness of the stroke band, channel mapping and blend functions on
// arbitrary small images.
#include "imageproc/channelmapping.h"
#include "imageproc/ellipticmorphology.h"
#include "imageproc/pixelblender.h"
#include "imageproc/stroke.h"

#include <QImage>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

using namespace korvadesk::common::imageproc;

namespace {

// Hands out the input as an endless stream: next() starts over at the first byte once the last is
// used, so a few bytes can fill a whole image. The size test keeps the modulo from dividing by
// zero.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return size ? data[at++ % size] : 0; }
};

void checkMorphology(const cv::Mat& src, int k)
{
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
    cv::Mat fast, direct;
    for (bool dilate : {true, false}) {
        const bool ok = dilate ? dilateEllipse(src, fast, k) : erodeEllipse(src, fast, k);
        if (!ok)
            std::abort();
        // Pixels outside the image count as 0, so erosion eats inward from the edges.
        if (dilate)
            cv::dilate(src, direct, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        else
            cv::erode(src, direct, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        // The comparison marks each differing channel with 255; countNonZero takes single-channel
        // data, so colour results are reshaped first.
        if (cv::countNonZero(cv::Mat(fast != direct).reshape(1)) != 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The settings below use five bytes, so six leave at least one for the pixels.
    if (size < 6)
        return 0;
    Bytes in{data, size};
    const int width = 1 + in.next() % 48, height = 1 + in.next() % 48;
    // Odd from 1 to 47, which gives the ellipse a centre pixel: a byte of 30 makes 2 * 6 + 1 = 13.
    const int k = 2 * (in.next() % 24) + 1;
    const uint8_t flags = in.next();
    const int8_t widthCode = int8_t(in.next());
    // Steps of an eighth from -16 to 15.875, so negative and zero widths occur too.
    float strokeWidth = float(widthCode) / 8.0f;
    if (flags & 0x40)
        strokeWidth = (flags & 0x80) ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    // Runs from -1 to 3.
    const int position = int(flags & 3) - (flags & 4 ? 1 : 0);

    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < 4 * width; ++x)
            line[x] = in.next();
    }

    // Shares the image's pixels without a copy, using Qt's line length as the step.
    cv::Mat wrapped(height, width, CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    checkMorphology(wrapped, k);
    cv::Mat alpha;
    cv::extractChannel(wrapped, alpha, 3);
    checkMorphology(alpha, k);

    std::unique_ptr<QImage> stroke(createStrokeFromImage(&image, strokeWidth, position));
    if (stroke && (stroke->width() < width || stroke->height() < height || stroke->format() != QImage::Format_ARGB32))
        std::abort();

    QImage lut(256 + (flags & 8), 1 + (flags >> 4 & 1), QImage::Format_ARGB32);
    for (int i = 0; i < lut.width(); ++i)
        lut.setPixel(i, 0, qRgba(in.next(), in.next(), in.next(), in.next()));
    std::unique_ptr<QImage> mapped(mapImageChannels(&image, &lut, ImageChannels(int(flags % 17))));
    // Values 0 to 15 must give an image of the source's size; 16 may give none.
    if (flags % 17 <= 15 && (!mapped || mapped->size() != image.size()))
        std::abort();

    const unsigned int* pixels = reinterpret_cast<const unsigned int*>(image.constBits());
    const int count = width * height;
    for (int i = 0; i + 1 < count && i < 64; ++i) {
        for (int m = 0; m < BlendModeCount; ++m) {
            const unsigned int r = blendFunctionI[m](pixels[i], pixels[i + 1]);
            blendFunctionF[m](pixels[i], pixels[i + 1]);
            const int sa = int(pixels[i] >> 24), da = int(pixels[i + 1] >> 24);
            // With both alphas nonzero, every mode must give the same union alpha: 128 over 128 is
            // 256 - 16384 / 255 = 192. The float versions are only run.
            if (sa && da && int(r >> 24) != sa + da - sa * da / 255)
                std::abort();
        }
        for (int op = 0; op < AlphaBlendModeCount; ++op) {
            alphaBlendFunctionI[op](pixels[i], pixels[i + 1]);
            alphaBlendFunctionF[op](pixels[i], pixels[i + 1]);
        }
    }
    return 0;
}
