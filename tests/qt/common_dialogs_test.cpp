// The Qt host's common dialogs driven by the test as a person would: the Open dialog's filters,
// memory and buffers, the Font dialog's lists and size check, the Color dialog's colours.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>

#include "hosts/qt/dialogs.h"
#include "hosts/qt/font_chooser.h"
#include "platform/internal/surface.h"
#include "qt_driver.h"
#include "support/test_support.h"

using namespace host::qt;
using qttest::whenModal;

namespace {

// The program's filter string, split at its separator as the program does.
const char kFilters[] =
    "Document Files(*.DOC)\0*.doc\0Text Files(*.TXT)\0*.txt\0All Files(*.*)\0*.*\0";

// An open-file record wired to its own buffers. The record points into this object, so use it in
// place: a copy's pointers would still lead to the first object's file and title.
struct OpenRecord {
    char file[256] = "";
    char title[256] = "";
    OPENFILENAME record{};
    OpenRecord() {
        record.lStructSize = 72;
        record.lpstrFilter = kFilters;
        // Filter indexes count from 1, so this is the "Document Files" pair.
        record.nFilterIndex = 1;
        record.lpstrFile = file;
        record.nMaxFile = sizeof file;
        record.lpstrFileTitle = title;
        record.nMaxFileTitle = sizeof title;
        record.lpstrInitialDir = "";
        record.Flags = OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    }
};

// The names the dialog lists in `dir` once its model has read the folder.
QStringList listedNames(QFileDialog* dialog, const QString& dir) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return {};
    QStringList names;
    // The file system model reads folders lazily and in the background, so each poll asks for more
    // until a row appears. The index is looked up anew each time because a plain QModelIndex may
    // not outlive a change of the model.
    qttest::waitUntil([&] {
        QModelIndex root = model->index(dir);
        if (model->canFetchMore(root)) model->fetchMore(root);
        return model->rowCount(root) > 0;
    });
    // Let the folder's remaining entries arrive.
    qttest::waitUntil([] { return false; }, 300);
    const QModelIndex root = model->index(dir);
    for (int r = 0; r < model->rowCount(root); ++r) names << model->index(r, 0, root).data().toString();
    // The default sort is case-sensitive and puts capitals first, so "FOO.DOC" comes before
    // "bar.doc" whatever order the model used.
    names.sort();
    return names;
}

// Enters a name and presses Open, finding both widgets by object name. A failed assertion returns
// from this helper alone, so the calling step carries on.
void typeAndOpen(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(edit && buttons);
    edit->setText(name);
    buttons->button(QDialogButtonBox::Open)->click();
}

}  // namespace

// Gives each test a fresh folder with two documents whose extensions differ in case, one text file
// and one name without an extension, so every filter has something to include.
class OpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"FOO.DOC", "bar.doc", "notes.txt", "README"})
            ASSERT_TRUE(vxtest::writeFile(dir.file(name), "text\r\n"));
    }
    vxtest::TempDir dir;
};

TEST_F(OpenDialogTest, FiltersMatchWithoutRegardToCaseAndTheChoiceIsWrittenBack) {
    OpenRecord open;
    std::strcpy(open.file, dir.file("bar.doc").c_str());  // the last chosen name
    QStringList shown;
    QString selectedFilter;
    QStringList startSelection;
    // The step is set up before the dialog is run, because runOpenFileDialog returns only once the
    // dialog has closed. What the step sees is stored in locals and checked afterwards.
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        selectedFilter = dialog->selectedNameFilter();
        startSelection = dialog->selectedFiles();
        shown = listedNames(dialog, QString::fromStdString(dir.path()));
        typeAndOpen(dialog, QStringLiteral("FOO.DOC"));
    });
    ASSERT_TRUE(runOpenFileDialog(nullptr, open.record));
    EXPECT_EQ(shown, (QStringList{"FOO.DOC", "bar.doc"}));
    EXPECT_TRUE(selectedFilter.startsWith(QStringLiteral("Document Files(*.DOC)")));
    EXPECT_EQ(startSelection, QStringList{QString::fromStdString(dir.file("bar.doc"))});
    EXPECT_STREQ(open.file, dir.file("FOO.DOC").c_str());
    EXPECT_STREQ(open.title, "FOO.DOC");
    EXPECT_EQ(open.record.nFilterIndex, 1u);
    // The offset is where the bare name starts in the full path: the folder's length plus one for
    // the slash. A folder "/tmp/a" of 6 characters gives 7.
    EXPECT_EQ(open.record.nFileOffset, dir.path().size() + 1);

    // The next time the dialog starts where the last one ended, with the filter last chosen.
    open.record.nFilterIndex = 2;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        selectedFilter = dialog->selectedNameFilter();
        startSelection = dialog->selectedFiles();
        shown = listedNames(dialog, QString::fromStdString(dir.path()));
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(types);
        EXPECT_EQ(types->count(), 3);
        types->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand to stand for the click.
        emit types->activated(2);
        typeAndOpen(dialog, QStringLiteral("notes.txt"));
    });
    ASSERT_TRUE(runOpenFileDialog(nullptr, open.record));
    // The last chosen file stays in view whatever the filter; the other document does not.
    EXPECT_TRUE(shown.contains("notes.txt"));
    EXPECT_FALSE(shown.contains("bar.doc"));
    EXPECT_TRUE(selectedFilter.startsWith(QStringLiteral("Text Files(*.TXT)")));
    // The starting file comes from the buffer the first round filled, which is why both rounds
    // share one record.
    EXPECT_EQ(startSelection, QStringList{QString::fromStdString(dir.file("FOO.DOC"))});
    EXPECT_STREQ(open.file, dir.file("notes.txt").c_str());
    // The combo box counts from 0 and the record from 1, so entry 2, "All Files", comes back as 3.
    EXPECT_EQ(open.record.nFilterIndex, 3u);
}

TEST_F(OpenDialogTest, CancelAndNamesTooLongForTheBufferLeaveTheRecordAsItWas) {
    OpenRecord open;
    std::strcpy(open.file, "kept");
    whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(runOpenFileDialog(nullptr, open.record));
    EXPECT_STREQ(open.file, "kept");

    open.record.nMaxFile = DWORD(dir.file("FOO.DOC").size());  // one byte short of the NUL
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
        // "kept" names no folder, so the dialog is pointed at the test folder before the name is
        // typed.
        dialog->setDirectory(QString::fromStdString(dir.path()));
        typeAndOpen(dialog, QStringLiteral("FOO.DOC"));
    });
    // The user did press Open here, yet the result is false: a path that does not fit with its NUL
    // is not cut short, and both buffers keep their contents.
    EXPECT_FALSE(runOpenFileDialog(nullptr, open.record));
    EXPECT_STREQ(open.file, "kept");
    EXPECT_STREQ(open.title, "");
}

// ---- Font dialog --------------------------------------------------------------------------

namespace {

// Used both to enumerate the faces and in the record, so the list handed to the dialog and the
// request it answers agree.
constexpr DWORD kProgramFontFlags = 0x63441;
constexpr int kLogPixelsY = 96;

QStringList itemsOf(QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// A font request whose record points at the LOGFONT beside it. Like OpenRecord it must be used in
// place, and the dialog's choice is read back from the font member.
struct FontRecord {
    LOGFONT font{};
    CHOOSEFONT record{};
    explicit FontRecord(const char* face) {
        // 10 * 96 / 72 is 13.3, rounded to 13. The minus sign asks for the height of the
        // characters and not of the whole cell.
        font.lfHeight = -13;  // 10 points at 96 pixels per inch
        font.lfWeight = FW_NORMAL;
        std::strcpy(font.lfFaceName, face);
        record.lStructSize = 46;
        record.lpLogFont = &font;
        record.Flags = kProgramFontFlags;
        record.nFontType = SCREEN_FONTTYPE;
        record.nSizeMin = 2;
        record.nSizeMax = 24;
    }
};

}  // namespace

class FontDialogTest : public ::testing::Test {
protected:
    // The faces depend on what the machine has installed, so the tests derive their expectations
    // from this list. If it is empty, the assertion keeps the test body from running.
    void SetUp() override {
        faces = gdi::enumerateFaces(kProgramFontFlags);
        ASSERT_FALSE(faces.empty()) << "no scalable TrueType faces installed";
    }
    std::vector<host::FontFace> faces;
};

TEST_F(FontDialogTest, OffersExactlyTheGivenFacesTheirOwnStylesAndTheSizeRange) {
    FontRecord choice("Times New Roman");
    QStringList listedFaces, listedSizes, stylesOfFirst;
    QString startFace, startSize;
    whenModal<FontChooser>([&](FontChooser* dialog) {
        auto* faceList = dialog->findChild<QListWidget*>(QStringLiteral("faces"));
        auto* styleList = dialog->findChild<QListWidget*>(QStringLiteral("styles"));
        listedFaces = itemsOf(faceList);
        listedSizes = itemsOf(dialog->findChild<QListWidget*>(QStringLiteral("sizes")));
        startFace = faceList->currentItem()->text();
        startSize = dialog->findChild<QLineEdit*>(QStringLiteral("size"))->text();
        // Selecting the first row refills the style list, so the styles are read after it and can
        // be held against faces[0]. The starting face must be read before this line changes it.
        faceList->setCurrentRow(0);
        stylesOfFirst = itemsOf(styleList);
        dialog->reject();
    });
    EXPECT_FALSE(runFontDialog(nullptr, choice.record, faces, kLogPixelsY));

    QStringList expectedFaces;
    for (const host::FontFace& f : faces) expectedFaces << QString::fromStdString(f.family);
    EXPECT_EQ(listedFaces, expectedFaces);
    QStringList expectedSizes;
    for (int p = 2; p <= 24; ++p) expectedSizes << QString::number(p);
    EXPECT_EQ(listedSizes, expectedSizes);
    QStringList expectedStyles;
    for (const std::string& s : faces[0].styles) expectedStyles << QString::fromStdString(s);
    EXPECT_EQ(stylesOfFirst, expectedStyles);
    // "Times New Roman" starts on the face the desktop substitutes for it.
    EXPECT_TRUE(expectedFaces.contains(startFace));
    // The height is turned back into points: 13 * 72 / 96 is 9.75, which rounds to 10.
    EXPECT_EQ(startSize, QStringLiteral("10"));
}

TEST_F(FontDialogTest, ATypedSizeOutsideTheRangeIsRefusedAndTheDialogStaysOpen) {
    // A face with a bold italic style shows that weight and italic are written back.
    std::size_t faceIndex = 0, styleIndex = 0;
    bool found = false;
    // styles, weights and italics run in parallel, so one index serves all three. The found flag
    // in both conditions ends the search at the first match and keeps its indexes.
    for (std::size_t f = 0; f < faces.size() && !found; ++f)
        for (std::size_t s = 0; s < faces[f].styles.size() && !found; ++s)
            if (faces[f].weights[s] == FW_BOLD && faces[f].italics[s]) {
                faceIndex = f, styleIndex = s, found = true;
            }
    ASSERT_TRUE(found) << "no face with a bold italic style installed";

    FontRecord choice(faces[faceIndex].family.c_str());
    QString refusal;
    bool stayedOpen = false;
    QPixmap sampleBefore, sampleAfter;
    whenModal<FontChooser>([&](FontChooser* dialog) {
        auto* size = dialog->findChild<QLineEdit*>(QStringLiteral("size"));
        auto* sample = dialog->findChild<QLabel*>(QStringLiteral("sample"));
        dialog->findChild<QListWidget*>(QStringLiteral("styles"))->setCurrentRow(int(styleIndex));
        // Taken at the starting size of 10 points, after the style is set, so that the size alone
        // accounts for the difference from the later picture.
        sampleBefore = sample->grab();
        size->setText(QStringLiteral("30"));
        // The steps run after this one has returned: its locals travel by value.
        whenModal<QMessageBox>([&, dialog, size, sample](QMessageBox* box) {
            refusal = box->text();
            box->accept();
            // After the message the Font dialog is still up; a size in range is taken.
            whenModal<FontChooser>([&, dialog, size, sample](FontChooser* again) {
                // The same pointer shows that the refused dialog stayed up and was not replaced by
                // a new one.
                stayedOpen = again == dialog;
                size->setText(QStringLiteral("12"));
                sampleAfter = sample->grab();
                again->accept();
            });
        });
        // Accepting comes last: with 30 in the size field it brings up the message box, and the
        // step that answers the box has to be waiting by then.
        dialog->accept();
    });
    ASSERT_TRUE(runFontDialog(nullptr, choice.record, faces, kLogPixelsY));
    EXPECT_EQ(refusal, FontChooser::sizeRangeMessage(2, 24));
    EXPECT_TRUE(stayedOpen);
    EXPECT_NE(sampleBefore.toImage(), sampleAfter.toImage()) << "the sample follows the size";
    // 12 * 96 / 72 is exactly 16, negative as in the starting record.
    EXPECT_EQ(choice.font.lfHeight, -16);  // 12 points at 96 pixels per inch
    EXPECT_EQ(choice.font.lfWeight, FW_BOLD);
    EXPECT_EQ(choice.font.lfItalic, 1);
    EXPECT_STREQ(choice.font.lfFaceName, faces[faceIndex].family.substr(0, LF_FACESIZE - 1).c_str());
    // iPointSize is in tenths of a point, so 12 points are 120.
    EXPECT_EQ(choice.record.iPointSize, 120);
}

// ---- Color dialog -------------------------------------------------------------------------

TEST(ColorDialogTest, StartsFromTheRecordAndWritesTheChoiceAndCustomColoursBack) {
    COLORREF custom[16];
    // Each slot gets its own colour, so a mixed-up order would show: slot 1 is (16, 0, 239) and
    // slot 4 is (64, 0, 191). The largest product, 15 * 16 = 240, still fits a byte.
    for (int i = 0; i < 16; ++i) custom[i] = RGB(BYTE(i * 16), 0, BYTE(255 - i * 16));
    CHOOSECOLOR record{};
    record.lStructSize = 32;
    record.rgbResult = RGB(0, 0, 128);
    record.lpCustColors = custom;
    // CC_RGBINIT makes the dialog start from rgbResult, here dark blue.
    record.Flags = CC_RGBINIT;
    QColor start, firstCustom;
    whenModal<QColorDialog>([&](QColorDialog* dialog) {
        start = dialog->currentColor();
        // Qt keeps custom colours for the whole process, not per dialog. Reading slot 1 while the
        // dialog is open shows that the record's array was loaded first, and the change to slot 5
        // must travel back into that array.
        firstCustom = QColorDialog::customColor(1);
        QColorDialog::setCustomColor(5, QColor(1, 2, 3));
        dialog->setCurrentColor(QColor(200, 30, 40));
        dialog->accept();
    });
    ASSERT_TRUE(runColorDialog(nullptr, record));
    EXPECT_EQ(start, QColor(0, 0, 128));
    EXPECT_EQ(firstCustom, QColor(16, 0, 239));
    EXPECT_EQ(record.rgbResult, RGB(200, 30, 40));
    EXPECT_EQ(custom[5], RGB(1, 2, 3));
    // A slot nobody touched comes back unchanged beside the edited one.
    EXPECT_EQ(custom[4], RGB(64, 0, 191));

    whenModal<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(runColorDialog(nullptr, record));
    // Cancelling keeps the colour accepted in the first round, not the one the record began with.
    EXPECT_EQ(record.rgbResult, RGB(200, 30, 40));
}
