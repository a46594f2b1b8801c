// The Font dialog of the Qt host: offers exactly the faces the platform gathered for the
// program's flags, only the styles each face really has, and the allowed range of sizes,
// with a sample of the choice drawn in the chosen face. A typed size outside the range is
// refused with a message and the dialog stays open.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/internal/host.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace host::qt {

class FontChooser : public QDialog {
public:
    FontChooser(QWidget* owner, const std::vector<FontFace>& faces, int minPoints, int maxPoints);

    // Starts from a face name (matched without regard to case, or the face the desktop
    // substitutes for it), a weight and italic flag, and a size in points.
    void select(const std::string& faceName, LONG weight, bool italic, int points);

    int faceIndex() const;
    int styleIndex() const;
    int points() const { return points_; }

    // The text shown as the size message (for the user and for tests).
    static QString sizeRangeMessage(int minPoints, int maxPoints);

    void accept() override;

private:
    void faceChanged();
    void sizeTyped();
    void updateSample();
    bool parseSize(int* points) const;

    const std::vector<FontFace>& faces_;
    int minPoints_, maxPoints_;
    int points_ = 0;
    QListWidget* faceList_;
    QListWidget* styleList_;
    QLineEdit* sizeEdit_;
    QListWidget* sizeList_;
    QLabel* sample_;
};

}  // namespace host::qt
