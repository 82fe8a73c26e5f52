#include "testplugin.h"

#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <QVBoxLayout>

#ifdef TEST_PLUGIN_SLOW
#include <atomic>
#include <chrono>
#include <thread>
#endif

namespace {

#ifdef TEST_PLUGIN_SLOW
std::atomic<bool> slowStepEntered{false};
#endif

QHash<QString, QString> testInfo()
{
    QHash<QString, QString> info;
    info.insert(TransformationInfoKey::Id, QStringLiteral(TEST_PLUGIN_ID));
    info.insert(TransformationInfoKey::Version, QStringLiteral(TEST_PLUGIN_VERSION));
#ifdef TEST_PLUGIN_NAMED
    info.insert(TransformationInfoKey::Name, QStringLiteral("Named"));
    info.insert(TransformationInfoKey::Description, QStringLiteral("Proves the information keys"));
    info.insert(TransformationInfoKey::Category, QStringLiteral("Test Transformations||Named"));
    info.insert(TransformationInfoKey::Author, QStringLiteral("author"));
    info.insert(TransformationInfoKey::Copyright, QStringLiteral("copyright"));
    info.insert(TransformationInfoKey::Url, QStringLiteral("url"));
#endif
    return info;
}

// Exactly the one access mode, or exactly ReadWrite. QBuffer always adds
// Unbuffered, which says nothing about access.
bool openedFor(QIODevice* device, QIODevice::OpenMode exact)
{
    if (!device || !device->isOpen())
        return false;
    const QIODevice::OpenMode mode = device->openMode() & ~QIODevice::OpenMode(QIODevice::Unbuffered);
    return mode == exact || mode == QIODevice::ReadWrite;
}

} // namespace

ITransformation* TestTransformation::clone()
{
    auto* copy = new TestTransformation();
    copy->level = level;
    return copy;
}

QImage* TestTransformation::apply(QImage* image, const QRect*, QPointF*)
{
    if (!image || image->format() != QImage::Format_ARGB32)
        return nullptr;
#ifdef TEST_PLUGIN_SLOW
    // A step that never looks at its pass's stop flag and takes half a
    // minute: the pass it is in cannot end when it is asked to.
    slowStepEntered = true;
    std::this_thread::sleep_for(std::chrono::seconds(30));
#endif
    auto* result = new QImage(image->copy());
    result->invertPixels(QImage::InvertRgb);
    return result;
}

int TestTransformation::load(QIODevice* device)
{
    if (!openedFor(device, QIODevice::ReadOnly))
        return 0;
    QDataStream in(device);
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 size = 0;
    qint32 version = 0;
    in >> size >> version;
    if (version != 1)
        return 8;
    qint32 value = 0;
    in >> value;
    level = qBound(0, value, 100);
    return 12;
}

int TestTransformation::save(QIODevice* device)
{
    if (!openedFor(device, QIODevice::WriteOnly))
        return 0;
    QDataStream out(device);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(12) << qint32(1) << level;
    return 12;
}

QHash<QString, QString> TestTransformation::info()
{
    return testInfo();
}

TestTransformationWidget::TestTransformationWidget()
    : mSpinLevel(new QSpinBox(this))
{
    mSpinLevel->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mSpinLevel);
    connect(mSpinLevel, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (mTransformation)
            mTransformation->level = value;
        emit parametersChanged();
    });
}

void TestTransformationWidget::setTransformation(ITransformation* transformation)
{
    mTransformation = static_cast<TestTransformation*>(transformation);
    if (mTransformation) {
        const QSignalBlocker blocker(mSpinLevel);
        mSpinLevel->setValue(mTransformation->level);
    }
}

ITransformation* TestTransformationWidget::transformation()
{
    return mTransformation;
}

QWidget* TestTransformationWidget::widget()
{
    return this;
}

QHash<QString, QString> TestTransformationWidget::info()
{
    return testInfo();
}

KORVA_TRANSFORMATION_EXPORT ITransformation* getTransformation()
{
    return new TestTransformation();
}

#ifndef TEST_PLUGIN_WITHOUT_WIDGET
KORVA_TRANSFORMATION_EXPORT ITransformationWidget* getTransformationWidget()
{
    return new TestTransformationWidget();
}
#endif

KORVA_TRANSFORMATION_EXPORT QHash<QString, QString> getTransformationInfo()
{
    return testInfo();
}

#ifdef TEST_PLUGIN_SLOW
// Whether a pass has entered the slow step.
KORVA_TRANSFORMATION_EXPORT int testSlowStepEntered()
{
    return slowStepEntered ? 1 : 0;
}
#endif
