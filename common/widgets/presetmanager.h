#ifndef KORVADESK_COMMON_PRESETMANAGER_H
#define KORVADESK_COMMON_PRESETMANAGER_H

#include "korva/korvacolorcollection.h"
#include "korva/korvagradientcollection.h"
#include "widgets/korvacolorcollectionmodel.h"
#include "widgets/korvagradientcollectionmodel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvadesk {
namespace common {

// Owns the user's own gradients and colours and the two list models over
// them. Both are read from the application-data folder on first use and
// written back only by finalize().
class KORVADESK_COMMON_EXPORT PresetManager
{
public:
    static PresetManager* instance();

    widgets::KorvaGradientCollectionModel* gradientPresetModel();
    widgets::KorvaColorCollectionModel* colorPresetModel();

    // A collection file that could not be written, and the system's error
    // number of the step that failed.
    struct UnsavedFile
    {
        QString path;
        int error = 0;
    };

    // Writes back each collection that changed since it was read or last
    // written, or whose file does not exist yet; returns the files that
    // could not be written (they stay on disk as they were).
    QList<UnsavedFile> finalize();

    void loadUserGradients();
    // False when the file could not be written, with the system's error
    // number in `error` when given. A file that exists but could not be read
    // is left alone on purpose; that is not a failure.
    bool saveUserGradients(int* error = nullptr);
    void loadUserColors();
    bool saveUserColors(int* error = nullptr);

    // For each of the user's files that exists but could not be read at the
    // start: a sentence that says so, and that the file is kept.
    QStringList readProblems() const { return mReadProblems; }

    // Full paths of the user's two collection files.
    static QString userGradientsPath();
    static QString userColorsPath();

    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

private:
    PresetManager();

    korva::KorvaGradientCollection mGradients;
    widgets::KorvaGradientCollectionModel mGradientModel;
    korva::KorvaColorCollection mColors;
    widgets::KorvaColorCollectionModel mColorModel;

    // Set while the user's file exists but could not be read: writing over
    // it would destroy presets that a later version or a repair may recover.
    bool mGradientFileUnreadable = false;
    bool mColorFileUnreadable = false;
    // Set by every change through the models, cleared once written.
    bool mGradientsChanged = false;
    bool mColorsChanged = false;
    QStringList mReadProblems;
};

} // namespace common
} // namespace korvadesk

#endif
