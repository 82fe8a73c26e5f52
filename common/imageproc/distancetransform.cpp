#include "imageproc/distancetransform.h"

#include "imageproc/stepcontext.h"
#include "imageproc/upstreaminternals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvadesk {
namespace common {
namespace imageproc {

namespace {

// Down the columns, all at once: the squared distance to the nearest zero of
// the same column, or OpenCvDistanceInfinity when that is a plane's height or
// more away (no zero in the column). The output plane first holds each
// pixel's distance to the nearest zero at or below it.
bool columnPass(const cv::Mat& src, cv::Mat& dst)
{
    const int rows = src.rows;
    const int cols = src.cols;
    std::vector<int> below(size_t(cols), rows - 1);
    for (int y = rows - 1; y >= 0; --y) {
        if (interruptedAtRow(rows - 1 - y))
            return false;
        const uchar* in = src.ptr<uchar>(y);
        float* out = dst.ptr<float>(y);
        for (int x = 0; x < cols; ++x) {
            below[size_t(x)] = in[x] == 0 ? 0 : below[size_t(x)] + 1;
            out[x] = float(below[size_t(x)]);
        }
    }
    std::vector<int>& nearest = below;
    std::fill(nearest.begin(), nearest.end(), rows - 1);
    for (int y = 0; y < rows; ++y) {
        if (interruptedAtRow(y))
            return false;
        float* out = dst.ptr<float>(y);
        for (int x = 0; x < cols; ++x) {
            const int distance = std::min(nearest[size_t(x)] + 1, int(out[x]));
            nearest[size_t(x)] = distance;
            out[x] = distance < rows ? float(distance * distance) : OpenCvDistanceInfinity;
        }
    }
    return true;
}

// Along each row, the lower envelope of the parabolas that the column pass
// left (Felzenszwalb and Huttenlocher), in OpenCV's single-precision steps:
// the intersections as (f(q) + q^2 - f(p) - p^2) x float(0.5 / (q - p)),
// the distance as sqrt((q - p)^2 + f(p)).
bool rowPass(cv::Mat& dst)
{
    const int cols = dst.cols;
    std::vector<float> squares(static_cast<size_t>(cols));
    std::vector<float> halfInverses(static_cast<size_t>(cols));
    for (int i = 1; i < cols; ++i) {
        halfInverses[size_t(i)] = float(0.5 / i);
        squares[size_t(i)] = float(i) * float(i);
    }
    std::vector<float> f(static_cast<size_t>(cols));
    std::vector<float> z(static_cast<size_t>(cols) + 1);
    std::vector<int> v(static_cast<size_t>(cols));
    for (int y = 0; y < dst.rows; ++y) {
        if (interruptedAtRow(y))
            return false;
        float* d = dst.ptr<float>(y);
        v[0] = 0;
        z[0] = -OpenCvDistanceInfinity;
        z[1] = OpenCvDistanceInfinity;
        f[0] = d[0];
        for (int q = 1, k = 0; q < cols; ++q) {
            const float fq = d[q];
            f[size_t(q)] = fq;
            for (;; --k) {
                const int p = v[size_t(k)];
                const float s = (fq + squares[size_t(q)] - d[p] - squares[size_t(p)]) * halfInverses[size_t(q - p)];
                if (s > z[size_t(k)]) {
                    ++k;
                    v[size_t(k)] = q;
                    z[size_t(k)] = s;
                    z[size_t(k) + 1] = OpenCvDistanceInfinity;
                    break;
                }
            }
        }
        for (int q = 0, k = 0; q < cols; ++q) {
            while (z[size_t(k) + 1] < float(q))
                ++k;
            const int p = v[size_t(k)];
            d[q] = std::sqrt(squares[size_t(std::abs(q - p))] + f[size_t(p)]);
        }
    }
    return true;
}

} // namespace

bool preciseDistanceTransform(const cv::Mat& src, cv::Mat& dst)
{
    if (src.type() != CV_8UC1)
        return false;
    dst.create(src.size(), CV_32FC1);
    if (src.empty())
        return true;
    return columnPass(src, dst) && rowPass(dst);
}

} // namespace imageproc
} // namespace common
} // namespace korvadesk
