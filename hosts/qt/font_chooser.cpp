// The Font dialog of the Qt host, and the CHOOSEFONT record it fills.
#include "hosts/qt/font_chooser.h"

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "platform/gdi.h"
#include "hosts/qt/dialogs.h"
#include "hosts/qt/host_context.h"
#include "platform/kernel.h"

namespace host::qt {
namespace {

// Turns a LOGFONT into a starting selection, lets the user change it, and writes the accepted
// choice back. runFontDialog() checks the record, works out the size range and calls select()
// before exec(); accept() then guards what is read afterwards. List rows serve directly as
// indices: a face row into faces_, a style row into that face's parallel styles, weights and
// italics. A new face refills the styles, and changes of face, style or size redraw the sample.
constexpr int kBoldFrom = 600;          // weights from here on count as bold
constexpr int kPointsPerInch = 72;
constexpr int kDefaultPoints = 10;      // when the record names no size
constexpr int kSamplePanelHeight = 72;  // logical pixels; room for the largest size
const QString kSampleText = QStringLiteral("AaBbYyZz");

QString faceText(const std::string& family) { return QString::fromUtf8(family.data(), qsizetype(family.size())); }

}  // namespace

QString FontChooser::sizeRangeMessage(int minPoints, int maxPoints) {
    return QStringLiteral("Size must be between %1 and %2 points.").arg(minPoints).arg(maxPoints);
}

// Keeps only a reference to `faces`, so the vector must outlive the dialog and stay unchanged
// while it is open, or the rows would no longer match their faces.
FontChooser::FontChooser(QWidget* owner, const std::vector<FontFace>& faces, int minPoints,
                         int maxPoints)
    : QDialog(owner), faces_(faces), minPoints_(minPoints), maxPoints_(maxPoints) {
    setObjectName(QStringLiteral("vx-font-dialog"));
    setWindowTitle(QStringLiteral("Font"));

    faceList_ = new QListWidget(this);
    faceList_->setObjectName(QStringLiteral("faces"));
    for (const FontFace& face : faces_) faceList_->addItem(faceText(face.family));
    styleList_ = new QListWidget(this);
    styleList_->setObjectName(QStringLiteral("styles"));
    sizeEdit_ = new QLineEdit(this);
    sizeEdit_->setObjectName(QStringLiteral("size"));
    // Digits only; whether the number is in range is checked when the user accepts.
    sizeEdit_->setValidator(new QIntValidator(0, 9999, sizeEdit_));
    sizeList_ = new QListWidget(this);
    sizeList_->setObjectName(QStringLiteral("sizes"));
    for (int p = minPoints_; p <= maxPoints_; ++p) sizeList_->addItem(QString::number(p));

    auto* faceLabel = new QLabel(QStringLiteral("&Font:"), this);
    faceLabel->setBuddy(faceList_);
    auto* styleLabel = new QLabel(QStringLiteral("Font st&yle:"), this);
    styleLabel->setBuddy(styleList_);
    auto* sizeLabel = new QLabel(QStringLiteral("&Size:"), this);
    sizeLabel->setBuddy(sizeEdit_);

    auto* sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
    sample_ = new QLabel(kSampleText, sampleBox);
    sample_->setObjectName(QStringLiteral("sample"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(kSamplePanelHeight);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &FontChooser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FontChooser::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    // The face and style lists span two rows, standing beside both the size field and the size
    // list below it. The stretches 3, 2 and 1 share a width of 600 roughly as 300, 200 and 100.
    grid->addWidget(faceList_, 1, 0, 2, 1);
    grid->addWidget(styleList_, 1, 1, 2, 1);
    grid->addWidget(sizeEdit_, 1, 2);
    grid->addWidget(sizeList_, 2, 2);
    grid->addWidget(sampleBox, 3, 0, 1, 3);
    grid->addWidget(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    connect(faceList_, &QListWidget::currentRowChanged, this, [this] { faceChanged(); });
    connect(styleList_, &QListWidget::currentRowChanged, this, [this] { updateSample(); });
    connect(sizeList_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty() && sizeEdit_->text() != text) sizeEdit_->setText(text);
    });
    // textEdited fires for the user's typing only, textChanged for setText() too. A size picked in
    // the list therefore redraws the sample without running sizeTyped() and moving the list again.
    connect(sizeEdit_, &QLineEdit::textEdited, this, [this] { sizeTyped(); });
    connect(sizeEdit_, &QLineEdit::textChanged, this, [this] { updateSample(); });
}

int FontChooser::faceIndex() const { return faceList_->currentRow(); }
int FontChooser::styleIndex() const { return styleList_->currentRow(); }

// Needs at least one face, since it indexes faces_ even when nothing matches. The second search
// runs only if the first found no row; if both fail, the first face is taken.
void FontChooser::select(const std::string& faceName, LONG weight, bool italic, int points) {
    const QString wanted = QString::fromLatin1(faceName.c_str());
    // The desktop's substitute for a face it does not have ("Times New Roman" → a metric twin).
    const QString substitute = QFontInfo(QFont(wanted)).family();
    int row = -1;
    for (int i = 0; i < faceList_->count() && row < 0; ++i)
        if (faceList_->item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0) row = i;
    for (int i = 0; i < faceList_->count() && row < 0; ++i)
        if (faceList_->item(i)->text().compare(substitute, Qt::CaseInsensitive) == 0) row = i;
    // This must come before the style search: the row change runs faceChanged(), which fills the
    // style list that the loop below selects from.
    faceList_->setCurrentRow(std::max(row, 0));

    const FontFace& face = faces_[std::size_t(std::max(faceIndex(), 0))];
    // Only the side of kBoldFrom counts, not the exact weight: 700 without italic picks the first
    // upright style of 600 or more, and 500 counts as regular. With no match, the row chosen by
    // faceChanged() stays.
    const bool bold = weight >= kBoldFrom;
    for (std::size_t i = 0; i < face.styles.size() && i < face.weights.size() && i < face.italics.size(); ++i) {
        if ((face.weights[i] >= kBoldFrom) == bold && face.italics[i] == italic) {
            styleList_->setCurrentRow(int(i));
            break;
        }
    }
    // A starting size outside the range is still shown, and accept() refuses it later. setText()
    // does not emit textEdited, so the list is brought into line by hand.
    sizeEdit_->setText(QString::number(points));
    sizeTyped();
}

void FontChooser::faceChanged() {
    const int row = faceIndex();
    // Read before clear() removes the items, so that a style name such as "Bold" stays selected
    // when the new face has it too; otherwise the first style is taken.
    const QString previous = styleList_->currentItem() ? styleList_->currentItem()->text() : QString();
    styleList_->clear();
    if (row < 0 || std::size_t(row) >= faces_.size()) return;
    const FontFace& face = faces_[std::size_t(row)];
    int keep = 0;
    for (std::size_t i = 0; i < face.styles.size(); ++i) {
        const QString style = QString::fromUtf8(face.styles[i].c_str());
        styleList_->addItem(style);
        if (style == previous) keep = int(i);
    }
    if (styleList_->count() > 0) styleList_->setCurrentRow(keep);
    updateSample();
}

// Moves the list to the row whose text equals the typed one, or to no row. "012" matches none,
// though parseSize() reads it as 12. The blocker keeps the move from writing back into the field.
void FontChooser::sizeTyped() {
    const QList<QListWidgetItem*> found = sizeList_->findItems(sizeEdit_->text(), Qt::MatchExactly);
    const QSignalBlocker blocker(sizeList_);
    if (found.isEmpty())
        sizeList_->setCurrentRow(-1);
    else
        sizeList_->setCurrentItem(found.first());
}

// Fails on empty text as well as on a number out of range, and then leaves *points untouched.
bool FontChooser::parseSize(int* points) const {
    bool ok = false;
    const int value = sizeEdit_->text().trimmed().toInt(&ok);
    if (!ok || value < minPoints_ || value > maxPoints_) return false;
    *points = value;
    return true;
}

void FontChooser::updateSample() {
    const int row = faceIndex();
    const int style = styleIndex();
    if (row < 0 || std::size_t(row) >= faces_.size()) return;
    const FontFace& face = faces_[std::size_t(row)];
    QFont font(faceText(face.family));
    if (style >= 0 && std::size_t(style) < face.weights.size() && std::size_t(style) < face.italics.size()) {
        font.setWeight(face.weights[std::size_t(style)] >= kBoldFrom ? QFont::Bold : QFont::Normal);
        font.setItalic(face.italics[std::size_t(style)]);
    }
    int points = 0;
    // While the typed size is unusable the sample falls back to 10 points, moved into the range:
    // with 12 to 36 allowed it is drawn at 12.
    font.setPointSize(parseSize(&points) ? points : std::clamp(kDefaultPoints, minPoints_, maxPoints_));
    sample_->setFont(font);
}

// The dialog closes only with a face, a style and a valid size, so after acceptance both indices
// are non-negative and points() is set.
void FontChooser::accept() {
    if (faceIndex() < 0 || styleIndex() < 0) return;
    int points = 0;
    if (!parseSize(&points)) {
        QMessageBox box(QMessageBox::Information, windowTitle(),
                        sizeRangeMessage(minPoints_, maxPoints_), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("vx-font-size-message"));
        {
            ModalScope modal;
            box.exec();
        }
        sizeEdit_->setFocus();
        sizeEdit_->selectAll();
        return;
    }
    points_ = points;
    QDialog::accept();
}

// ---- CHOOSEFONT ---------------------------------------------------------------------------

bool runFontDialog(QWidget* owner, CHOOSEFONT& record, const std::vector<FontFace>& faces,
                   int logPixelsY) {
    // False here looks the same to the caller as a cancelled dialog. The faces are needed by
    // select(), and logPixelsY is a divisor below.
    if (!record.lpLogFont || faces.empty() || logPixelsY <= 0) return false;
    int minPoints = 1, maxPoints = 1638;  // the dialog's own range when the record sets none
    if (record.Flags & CF_LIMITSIZE) {
        minPoints = record.nSizeMin;
        maxPoints = record.nSizeMax;
    }
    // Also keeps the limits ordered for std::clamp and every sample size above zero.
    if (minPoints < 1 || maxPoints < minPoints) return false;

    LOGFONT& font = *record.lpLogFont;
    // The bounded length keeps a name that fills the whole array without a NUL from being read
    // past its end.
    const std::string faceName(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    const LONG height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    // A height of -16 or 16 at 96 pixels per inch gives 16 * 72 / 96 = 12 points; a height of 0
    // names no size.
    const int startPoints = height ? MulDiv(int(height), kPointsPerInch, logPixelsY) : kDefaultPoints;

    FontChooser chooser(owner, faces, minPoints, maxPoints);
    chooser.select(faceName, font.lfWeight, font.lfItalic != 0, startPoints);
    int result;
    {
        ModalScope modal;
        result = chooser.exec();
    }
    // Up to here the record has only been read, so cancelling leaves it as it was.
    if (result != QDialog::Accepted) return false;

    const FontFace& face = faces[std::size_t(chooser.faceIndex())];
    const std::size_t style = std::size_t(chooser.styleIndex());
    // The reverse conversion: 12 points at 96 pixels per inch become -16, the negative sign
    // meaning character height rather than cell height.
    font.lfHeight = -MulDiv(chooser.points(), logPixelsY, kPointsPerInch);
    font.lfWidth = 0;
    font.lfWeight = style < face.weights.size() ? face.weights[style] : FW_NORMAL;
    font.lfItalic = style < face.italics.size() && face.italics[style] ? 1 : 0;
    // Clearing first and copying at most LF_FACESIZE - 1 bytes leaves a closing NUL even when a
    // long family name is cut.
    std::memset(font.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(font.lfFaceName, face.family.data(), std::min<std::size_t>(face.family.size(), LF_FACESIZE - 1));
    // iPointSize counts tenths of a point, so 12 points are stored as 120.
    record.iPointSize = chooser.points() * 10;
    return true;
}

}  // namespace host::qt
