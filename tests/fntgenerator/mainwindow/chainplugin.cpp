/*
 * Builds one of several near-identical test plug-ins, CHAIN_PLUGIN_VARIANT choosing the name and
 * category it reports. The exported functions at the end hand out a new transformation, a new
 * editor or the info table. An editor writes spin-box changes straight into the transformation it
 * was given and then signals, so the two share one level. Settings pass through load and save as a
 * little-endian block, while apply reads only level, to paint or to fail on purpose.
 */
#include "chainplugin.h"

#include "transformationframe.h"

#include <QIODevice>
#include <QImage>
#include <QVBoxLayout>
#include <QtEndian>

#include <stdexcept>

namespace {

QHash<QString, QString> chainInfo()
{
    QHash<QString, QString> info;
    info.insert(TransformationInfoKey::Id, QStringLiteral(CHAIN_PLUGIN_ID));
    info.insert(TransformationInfoKey::Version, QStringLiteral("0.1.0"));
#if CHAIN_PLUGIN_VARIANT == 1
    info.insert(TransformationInfoKey::Name, QStringLiteral("Alpha & Omega"));
    info.insert(TransformationInfoKey::Description, QStringLiteral("Paints the glyph grey"));
    info.insert(TransformationInfoKey::Category, QStringLiteral("Tests||Letters"));
#elif CHAIN_PLUGIN_VARIANT == 2
    info.insert(TransformationInfoKey::Name, QStringLiteral("beta"));
    info.insert(TransformationInfoKey::Category, QStringLiteral("Tests||Letters"));
#else
    info.insert(TransformationInfoKey::Name, QStringLiteral("Gamma"));
    info.insert(TransformationInfoKey::Category, QStringLiteral("Other"));
#endif
    info.insert(TransformationInfoKey::Author, QStringLiteral("author"));
    info.insert(TransformationInfoKey::Copyright, QStringLiteral("copyright"));
    info.insert(TransformationInfoKey::Url, QStringLiteral("url"));
    return info;
}

// Unbuffered is ignored and ReadWrite serves either direction, but any other extra flag fails the
// comparison: WriteOnly with Append is refused.
bool openedFor(QIODevice* device, QIODevice::OpenMode exact)
{
    if (!device || !device->isOpen())
        return false;
    const QIODevice::OpenMode mode = device->openMode() & ~QIODevice::OpenMode(QIODevice::Unbuffered);
    return mode == exact || mode == QIODevice::ReadWrite;
}

template <typename T>
void writeLittle(QIODevice* device, T value)
{
    // Going through bytes keeps the stored order independent of the host: 16 as a qint32 becomes
    // 10 00 00 00.
    uchar raw[sizeof(T)];
    qToLittleEndian(value, raw);
    device->write(reinterpret_cast<const char*>(raw), sizeof(T));
}

template <typename T>
T readLittle(QIODevice* device)
{
    // Zeroed first, so bytes a short read does not deliver count as 0.
    uchar raw[sizeof(T)] = {};
    device->read(reinterpret_cast<char*>(raw), sizeof(T));
    return qFromLittleEndian<T>(raw);
}

// Four 4-byte fields: this size, the number 1, level and tint.
constexpr int BlockSize = 16;

} // namespace

ITransformation* ChainTransformation::clone()
{
    auto* copy = new ChainTransformation();
    copy->level = level;
    copy->tint = tint;
    return copy;
}

QImage* ChainTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!image || image->format() != QImage::Format_ARGB32)
        return nullptr;
    // Just these exact levels fail; 90 and 94 paint as usual. The throws sit inside the lambda so
    // that guarded meets them first.
    if (level == ThrowsBadAlloc || level == ThrowsError || level == RefusesImage) {
        return transformationframe::guarded([this]() -> QImage* {
            if (level == ThrowsBadAlloc)
                throw std::bad_alloc();
            if (level == ThrowsError)
                throw std::runtime_error("the chain effect broke");
            const QImage canvas(1 << 30, 1 << 30, QImage::Format_ARGB32); // 4 EiB: beyond any address space
            // QImage shows a failed allocation by being null, not by throwing, so it has to be
            // asked.
            return transformationframe::allocated(canvas) ? new QImage(canvas) : nullptr;
        });
    }
    auto* result = new QImage(image->copy());
    // Level 50 gives 50 * 255 / 100 = 127. The clamp keeps grey within one byte, as level is a
    // public field that can hold anything.
    const uint grey = uint(qBound(0, level, 100) * 255 / 100);
    for (int y = 0; y < result->height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result->scanLine(y));
        // Alpha stays, so soft glyph edges survive, and as ARGB32 is not premultiplied the grey
        // needs no scaling by it.
        for (int x = 0; x < result->width(); ++x)
            line[x] = (line[x] & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
    }
    return result;
}

int ChainTransformation::load(QIODevice* device)
{
    if (!openedFor(device, QIODevice::ReadOnly))
        return 0;
    readLittle<qint32>(device);
    // 8 is the length of the two fields read so far; level and tint keep their values. An empty
    // device ends here too, its second field reading as 0.
    if (readLittle<qint32>(device) != 1)
        return 8;
    const qint32 value = readLittle<qint32>(device);
    tint = readLittle<quint32>(device);
    level = qBound(0, value, 100);
    return BlockSize;
}

int ChainTransformation::save(QIODevice* device)
{
    // Refused before the first write, so no partial block is left behind.
    if (!openedFor(device, QIODevice::WriteOnly) || level == FailingLevel)
        return 0;
    writeLittle<qint32>(device, BlockSize);
    writeLittle<qint32>(device, 1);
    writeLittle<qint32>(device, level);
    writeLittle<quint32>(device, tint);
    return BlockSize;
}

QHash<QString, QString> ChainTransformation::info()
{
    return chainInfo();
}

ChainTransformationWidget::ChainTransformationWidget()
    : mSpinLevel(new QSpinBox(this))
{
    mSpinLevel->setObjectName(QStringLiteral("mSpinLevel"));
    mSpinLevel->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mSpinLevel);
    // Level is stored before the signal goes out, so a listener that renders at once sees the new
    // value.
    connect(mSpinLevel, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (mTransformation)
            mTransformation->level = value;
        emit parametersChanged();
    });
}

void ChainTransformationWidget::setTransformation(ITransformation* transformation)
{
    // The cast is unchecked: the pointer must be a ChainTransformation or null. The widget never
    // deletes it.
    mTransformation = static_cast<ChainTransformation*>(transformation);
    if (mTransformation) {
        // Without the blocker, showing another transformation would signal parametersChanged as if
        // the user had edited it.
        const QSignalBlocker blocker(mSpinLevel);
        mSpinLevel->setValue(mTransformation->level);
    }
}

ITransformation* ChainTransformationWidget::transformation()
{
    return mTransformation;
}

QWidget* ChainTransformationWidget::widget()
{
    return this;
}

QHash<QString, QString> ChainTransformationWidget::info()
{
    return chainInfo();
}

KORVA_TRANSFORMATION_EXPORT ITransformation* getTransformation()
{
    return new ChainTransformation();
}

KORVA_TRANSFORMATION_EXPORT ITransformationWidget* getTransformationWidget()
{
    return new ChainTransformationWidget();
}

KORVA_TRANSFORMATION_EXPORT QHash<QString, QString> getTransformationInfo()
{
    return chainInfo();
}
