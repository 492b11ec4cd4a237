// The grid windows offscreen: opened by the main window's openers, following the state hub's
// requests, edited through the grid, and exported in each format.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "grids/Fgrids.h"
#include "grids/Fgrxliv.h"
#include "grids/Fgrxpan.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uliv.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/grids/GridUiSupport.h"
#include "tests/grids/QtPrint.h"
#include "tests/support/FakeForms.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/QtTestApp.h"

namespace {

class GridWindows : public GridWindowTest {};

} // namespace

TEST_F(GridWindows, OpenersShowOneWindowPerTable) {
    for (WindowId id : {WindowId::grxLiv, WindowId::grxNod, WindowId::grxPan})
        EXPECT_TRUE(HasWindowOpener(id));
    commandsDirty = false;
    ASSERT_TRUE(OpenWindow(WindowId::grxLiv));
    TzkGrid* w = Window(grxLiv);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(commandsDirty);
    EXPECT_EQ(w->windowTitle(), "Livelli");
    EXPECT_EQ(grxLiv->tag & ~31, fcRowEdit | fcLevelNav);
    ASSERT_EQ(w->Grid->ColumnCount(), 9);
    ASSERT_EQ(w->Grid->RowCount(), 2);
    EXPECT_EQ(w->Grid->Column(2).caption, "h");
    // The foundation level: silver cells without height and wind, the others white.
    for (int c = 0; c < 9; ++c) {
        SCOPED_TRACE(c);
        const bool silver = c >= 2 && c <= 6;
        EXPECT_EQ(w->Grid->Cell(c, 0).empty, silver);
        EXPECT_EQ(w->Grid->Cell(c, 0).back == QColor(192, 192, 192), silver);
    }
    EXPECT_EQ(w->Grid->CellText(2, 1), "3.00");
    OpenWindow(WindowId::grxLiv);
    EXPECT_EQ(Window(grxLiv), w);

    ASSERT_TRUE(OpenWindow(WindowId::grxPan));
    EXPECT_EQ(Window(grxPan)->windowTitle(), "Pannelli al livello 0");
    EXPECT_EQ(grxPan->tag & ~31, fcRowEdit | fcLevelNav);
    ASSERT_TRUE(OpenWindow(WindowId::grxNod));
    EXPECT_EQ(grxNod->tag & ~31, fcRowEdit);
    CloseForm(grxNod);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grxNod, nullptr);
}

TEST_F(GridWindows, WindowsFollowTheRequestsOfTheStateHub) {
    ShowLivGrid();
    ShowPanGrid();
    TzkGrid* liv = Window(grxLiv);
    TzkGrid* pan = Window(grxPan);
    ASSERT_TRUE(liv && pan);
    EXPECT_EQ(liv->Grid->SelectedRow(), 0);

    // Level navigation: both windows follow the current level.
    PostFormRequest(grxPan, rqNextLevel);
    Settle();
    EXPECT_EQ(currentLiv, 1);
    EXPECT_EQ(pan->windowTitle(), "Pannelli al livello 1");
    EXPECT_EQ(liv->Grid->SelectedRow(), 1);
    PostFormRequest(grxLiv, rqPrevLevel);
    Settle();
    EXPECT_EQ(currentLiv, 0);
    EXPECT_EQ(pan->windowTitle(), "Pannelli al livello 0");

    // A level added elsewhere shows after the refresh the change posts.
    LivRec rec;
    DefaultLiv(rec, 2.5);
    ASSERT_EQ(InsertLiv(2, &rec), 1);
    Settle();
    EXPECT_EQ(liv->Grid->RowCount(), 3);
    EXPECT_EQ(liv->Grid->CellText(2, 2), "2.50");

    // Insert and delete rows by the tool buttons' requests, on the selected row.
    liv->Grid->SelectCell(1, 2);
    Settle();
    PostFormRequest(grxLiv, rqInsertRow);
    Settle();
    EXPECT_EQ(modelCounts.livCount, 4);
    EXPECT_EQ(liv->Grid->RowCount(), 4);
    EXPECT_EQ(liv->Grid->SelectedRow(), 2);
    PostFormRequest(grxLiv, rqDeleteRow);
    Settle();
    EXPECT_EQ(modelCounts.livCount, 3);
    EXPECT_EQ(liv->Grid->RowCount(), 3);

    // A refused deletion leaves the grid as it was.
    while (modelCounts.livCount > 1)
        ASSERT_TRUE(DeleteLiv(modelCounts.livCount - 1, nullptr));
    Settle();
    PostFormRequest(grxLiv, rqDeleteRow);
    Settle();
    EXPECT_EQ(liv->Grid->RowCount(), 1);
    EXPECT_EQ(statusText, "Operazione annullata [Livello unico]");

    PostFormRequest(grxLiv, rqClose);
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grxLiv, nullptr);
}

TEST_F(GridWindows, TypedCellGoesThroughTheTableAndFlagsAnInvalidRow) {
    SelectCurrent(ikLiv, 1);
    ShowLivGrid();
    TzkGrid* w = Window(grxLiv);
    ASSERT_NE(w, nullptr);
    w->Grid->SelectCell(2, 1);
    ASSERT_TRUE(w->Grid->StartEdit());
    Type(w->Grid, "4,5");
    EXPECT_EQ(livTable[1].height, 4500);
    EXPECT_EQ(w->Grid->CellText(2, 1), "4.50");
    EXPECT_FALSE(w->Grid->Editing());

    // A storey too low is kept but flagged, and leaving the row selects its height column.
    w->Grid->SelectCell(1, 1);
    ASSERT_TRUE(w->Grid->StartEdit());
    Type(w->Grid, "Terra");
    w->Grid->SelectCell(2, 1);
    ASSERT_TRUE(w->Grid->StartEdit());
    Type(w->Grid, "0.01");
    EXPECT_EQ(livTable[1].height, 10);
    EXPECT_EQ(statusText, "Attenzione");
    EXPECT_EQ(binio::GetText(livTable[1].name), "Terra");
    statusText.clear();
    w->rowEdited = true;
    w->Grid->SelectCell(0, 0);
    Settle();
    EXPECT_EQ(statusText, "Attenzione");
    EXPECT_EQ(w->Grid->SelectedColumn(), 2);

    // The 3D display boxes toggle in place, again and again in the same cell.
    w->Grid->SelectCell(7, 1);
    Settle();
    QAbstractItemModel* m = w->Grid->model();
    for (int state : {Qt::Unchecked, Qt::Checked, Qt::Unchecked}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(m->setData(m->index(1, 7), state, Qt::CheckStateRole));
        Settle();
        EXPECT_EQ(livTable[1].show3d & 1, state == Qt::Checked ? 1 : 0);
        EXPECT_EQ(m->index(1, 7).data(Qt::CheckStateRole).toInt(), state);
    }

    // The foundation level's silver cells open no editor.
    w->Grid->SelectCell(2, 0);
    EXPECT_FALSE(w->Grid->StartEdit());
}

TEST_F(GridWindows, ListDigitsAndPasteSetCells) {
    NodRec n{};
    ASSERT_TRUE(InsertNod(1, &n));
    n.x = 4000;
    ASSERT_TRUE(InsertNod(2, &n));
    SelectCurrent(ikLiv, 1);
    ShowPanGrid();
    TzkGrid* w = Window(grxPan);
    ASSERT_NE(w, nullptr);
    // The empty level shows one silver row; an append request creates panel 1.
    ASSERT_EQ(w->Grid->RowCount(), 1);
    EXPECT_TRUE(w->noRecords);
    EXPECT_EQ(w->Grid->Cell(3, 0).back, QColor(192, 192, 192));
    EXPECT_EQ(w->Grid->CellText(3, 0), "");
    PostFormRequest(grxPan, rqAppendRow);
    Settle();
    ASSERT_EQ(modelCounts.panCounts[1], 1);
    EXPECT_FALSE(w->noRecords);
    EXPECT_EQ(w->Grid->Cell(1, 0).alert, false);

    w->Grid->SelectCell(1, 0);
    ASSERT_TRUE(w->Grid->StartEdit());
    Type(w->Grid, "2 1");
    EXPECT_EQ(w->Grid->CellText(1, 0), " 1 2 ");

    // Digit keys pick a list item; a digit beyond the list changes nothing.
    w->Grid->SelectCell(11, 0);
    Key(w->Grid, Qt::Key_3);
    EXPECT_EQ(panTables[1][0].corAlign, 2);
    EXPECT_EQ(w->Grid->CellText(11, 0), "des");
    Key(w->Grid, Qt::Key_7);
    EXPECT_EQ(panTables[1][0].corAlign, 2);

    // A pasted thickness; a pasted text that is no number changes nothing and says so.
    ScriptedDialogs dialogs;
    w->Grid->SelectCell(3, 0);
    QApplication::clipboard()->setText("45.5");
    Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(panTables[1][0].coreThick, 455);
    EXPECT_TRUE(dialogs.boxes.empty());
    QApplication::clipboard()->setText("spesso");
    Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(panTables[1][0].coreThick, 455);
    EXPECT_EQ(w->Grid->CellText(3, 0), "45.5");
    // The error box says what the status says.
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Errore|Attenzione: s: 'spesso' non \xC3\xA8 "
                                                      "un numero valido (un solo separatore "
                                                      "decimale, punto o virgola); valore non "
                                                      "modificato."});
}

TEST_F(GridWindows, ExportsInEachFormat) {
    binio::SetText(livTable[0].name, "Fondazione");
    binio::SetText(livTable[1].name, "Piano <1>");
    livTable[1].show3d = 1;
    livTable[1].windForce = {0, 0};
    livTable[1].windPoint = {1500, -2000};
    ShowLivGrid();
    TzkGrid* w = Window(grxLiv);
    ASSERT_NE(w, nullptr);
    const PGrid& g = *w->Grid;
    EXPECT_EQ(g.ToText().toStdString(), "id\tnome\th\tFvx\tFvy\tCvx\tCvy\tvp\tvs\r\n"
                                        "0\tFondazione\t\t\t\t\t\t1\t1\r\n"
                                        "1\tPiano <1>\t3.00\t0.00\t0.00\t1.50\t-2.00\t1\t0\r\n");
    EXPECT_EQ(g.ToHtml("Livelli").toStdString(),
              "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
              "charset=utf-8\">\n<title>Livelli</title>\n</head>\n<body>\n<table border=\"1\">\n"
              "<tr><th>id</th><th>nome</th><th>h</th><th>Fvx</th><th>Fvy</th><th>Cvx</th>"
              "<th>Cvy</th><th>vp</th><th>vs</th></tr>\n"
              "<tr><td>0</td><td>Fondazione</td><td></td><td></td><td></td><td></td><td></td>"
              "<td>1</td><td>1</td></tr>\n"
              "<tr><td>1</td><td>Piano &lt;1&gt;</td><td>3.00</td><td>0.00</td><td>0.00</td>"
              "<td>1.50</td><td>-2.00</td><td>1</td><td>0</td></tr>\n"
              "</table>\n</body>\n</html>\n");
    EXPECT_EQ(g.ToXml("Livelli").toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<table title=\"Livelli\">\n"
              "<columns><column>id</column><column>nome</column><column>h</column>"
              "<column>Fvx</column><column>Fvy</column><column>Cvx</column><column>Cvy</column>"
              "<column>vp</column><column>vs</column></columns>\n"
              "<row><cell>0</cell><cell>Fondazione</cell><cell></cell><cell></cell><cell></cell>"
              "<cell></cell><cell></cell><cell>1</cell><cell>1</cell></row>\n"
              "<row><cell>1</cell><cell>Piano &lt;1&gt;</cell><cell>3.00</cell><cell>0.00</cell>"
              "<cell>0.00</cell><cell>1.50</cell><cell>-2.00</cell><cell>1</cell><cell>0</cell>"
              "</row>\n</table>\n");

    // Through the save dialog: the text as UTF-16 with its byte-order mark, the others UTF-8.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    const std::string csv = (dir.path() + "/livelli.csv").toStdString();
    const std::string xml = (dir.path() + "/livelli.xml").toStdString();
    dialogs.files = {{csv, 1}, {xml, 3}};
    w->puSalvaClick();
    w->puSalvaClick();
    ASSERT_EQ(dialogs.dialogs.size(), 2u);
    EXPECT_EQ(dialogs.dialogs[0].title, "Salva Livelli");
    QFile text(QString::fromStdString(csv));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray bytes = text.readAll();
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xFE"
                                        "i\0",
                                        4));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                 (bytes.size() - 2) / 2),
              g.ToText());
    QFile x(QString::fromStdString(xml));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), g.ToXml("Livelli"));
    x.close();

    // A disk that fills up: the file is named with the reason, the export of before stays. It
    // is written over once the user says so.
    ScriptedHost host;
    dialogs.files = {{xml, 3}};
    dialogs.boxes.clear();
    dialogs.answers = {PAnswer::Yes};
    {
        const FullDisk disk(64);
        w->puSalvaClick();
    }
    EXPECT_EQ(dialogs.boxes,
              std::vector<std::string>{
                  "Salva Livelli|" + Cp1252ToUtf8(FillText(LoadStr(63010), {Utf8ToCp1252(xml)}))});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Salva Livelli|" + WriteFailureText(xml, SystemErrorText(EFBIG)));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    EXPECT_EQ(x.readAll(), g.ToXml("Livelli"));
}

// Under the Italian locale the text and HTML exports keep the user's comma, which a spreadsheet
// of that locale reads; the XML, read by programs, takes the point.
TEST_F(GridWindows, XmlExportTakesThePointTheOthersTheUsersSeparator) {
    livTable[1].windForce = {0, 0};
    livTable[1].windPoint = {1500, -2000};
    ShowLivGrid();
    TzkGrid* w = Window(grxLiv);
    ASSERT_NE(w, nullptr);
    const PGrid& g = *w->Grid;
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const std::string text = g.ToText().toStdString(), html = g.ToHtml("Livelli").toStdString(),
                      xml = g.ToXml("Livelli").toStdString();
    QLocale::setDefault(before);
    EXPECT_NE(text.find("\t3,00\t0,00\t0,00\t1,50\t-2,00\t"), std::string::npos) << text;
    EXPECT_NE(html.find("<td>1,50</td><td>-2,00</td>"), std::string::npos) << html;
    EXPECT_NE(xml.find("<cell>3.00</cell><cell>0.00</cell><cell>0.00</cell><cell>1.50</cell>"
                       "<cell>-2.00</cell>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(DecimalSeparatorsIn(xml, ','), 0);
}

// As an ordinary user: a table export of mode 0444 is not replaced, and one the user may write
// in a folder the user may not write is written in place.
TEST_F(GridWindows, ExportHonoursTheUsersFileModes) {
    ShowLivGrid();
    TzkGrid* w = Window(grxLiv);
    ASSERT_NE(w, nullptr);
    const PGrid& g = *w->Grid;
    EXPECT_WRITER_HONOURS_MODES(testing::TempDir(), "livelli.xml",
                                [&g](const std::string& path, std::string& why) {
                                    return SaveGrid(g, QString::fromStdString(path), 3,
                                                    "Livelli", &why);
                                });
}

TEST_F(GridWindows, FontHeightRescalesTheColumns) {
    tableOptions.gridFontHeight = 9;
    ShowNodGrid();
    TzkGrid* w = Window(grxNod);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Grid->columnWidth(1), 46); // 56 * 9 / 11 = 45.8
    const int before = w->totalWidth;
    tableOptions.gridFontHeight = 16;
    RescaleOpenGrids();
    EXPECT_EQ(w->Grid->columnWidth(0), 38); // 26 * 16 / 11 = 37.8
    EXPECT_EQ(w->Grid->columnWidth(1), 81); // 56 * 16 / 11 = 81.5, halves up
    EXPECT_EQ(w->Grid->RowHeight(), 24);
    EXPECT_GT(w->totalWidth, before);

    // A column widened by hand widens the window by as much.
    const int fitted = w->totalWidth;
    w->Grid->setColumnWidth(1, w->Grid->columnWidth(1) + 50);
    EXPECT_EQ(w->totalWidth, fitted + 50);
    EXPECT_EQ(w->Frame()->width(), fitted + 50);
    // Two rows: the window is already as tall as it may be.
    EXPECT_EQ(w->Frame()->height(), w->Frame()->maximumHeight());
}

TEST_F(GridWindows, EmptyNodesTableGrowsByTabOnItsLastColumn) {
    ShowNodGrid();
    TzkGrid* w = Window(grxNod);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Grid->RowCount(), 1);
    EXPECT_TRUE(w->noRecords);
    EXPECT_TRUE(w->rowEdited);
    w->Grid->SelectCell(2, 0);
    Key(w->Grid, Qt::Key_Tab);
    ASSERT_EQ(modelCounts.nodCount, 1);
    Key(w->Grid, Qt::Key_End, Qt::ControlModifier);
    Key(w->Grid, Qt::Key_Tab);
    ASSERT_EQ(modelCounts.nodCount, 2);
    EXPECT_EQ(w->Grid->RowCount(), 2);
    EXPECT_EQ(w->Grid->SelectedRow(), 1);
    // The new row's first input cell, x: its index takes nothing typed.
    EXPECT_EQ(w->Grid->SelectedColumn(), 1);

    // Two nodes on one point: the open nodes table keeps the analysis model from regenerating.
    EXPECT_FALSE(ValidateOpenGrids());
    w->Grid->SelectCell(1, 1);
    ASSERT_TRUE(w->Grid->StartEdit());
    Type(w->Grid, "5");
    EXPECT_EQ(nodTable[1].x, 5000);
    EXPECT_TRUE(ValidateOpenGrids());

    // Selecting a row makes its node current.
    w->Grid->SelectCell(1, 0);
    Settle();
    EXPECT_EQ(currentNod, 1);
    w->Grid->SelectCell(2, 1);
    Settle();
    EXPECT_EQ(currentNod, 2);
}

namespace {

// A read-only table of two columns whose second cell of row 1 is alerted and of row 2 absent.
class TdtProbe : public zkData {
public:
    TdtProbe() {
        SetTable(
            std::array<ColumnDesc, 2>{{{ckIndex, 17, 26, 0, 0, 0, 1, 0, nullptr},
                                       {ckReal, 0, 40, kNoMinimum, kNoMaximum, 2, 1, 1, nullptr}}},
            3, "Prova", 20111, 20121);
    }
    void GetCell(int column, int row, bool& alert, CellValue& value) override {
        if (column == 0)
            value = int32_t{row + 1};
        else if (row != 2)
            value = 1.23456 * (row + 1);
        alert = column == 1 && row == 1;
    }
};

class ProbeRules : public GridRules {
public:
    int CurrentRow() const override { return 2; }
    int RowCount() const override { return 3; }
    std::string Title() const override { return "Prova"; }
};

class TgrxProbe : public TzkGrid {
public:
    TgrxProbe()
        : TzkGrid(nullptr, 0, 20100, GuideTopic::None, std::make_unique<TdtProbe>(),
                  std::make_unique<ProbeRules>()) {
        Reload();
    }
};

} // namespace

TEST_F(GridWindows, ReadOnlyTableShowsAlertsAndAbsentCells) {
    auto* w = new TgrxProbe;
    EXPECT_TRUE(w->Grid->IsReadOnly());
    EXPECT_EQ(w->Grid->SelectedRow(), 1);
    EXPECT_EQ(w->Grid->CellText(1, 0), "1.23");
    EXPECT_EQ(w->Grid->CellText(1, 1), "2.47");
    EXPECT_TRUE(w->Grid->Cell(1, 1).alert);
    EXPECT_FALSE(w->Grid->Cell(1, 0).alert);
    EXPECT_EQ(w->Grid->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    EXPECT_TRUE(w->Grid->Cell(1, 2).empty);
    w->Grid->SelectCell(1, 0);
    EXPECT_FALSE(w->Grid->StartEdit());
    // Any request the table does not know asks for a reload.
    EXPECT_EQ(w->ExecuteCommand(rqRefresh), rqRefresh);
    EXPECT_EQ(w->ExecuteCommand(rqInsertRow), 0);
    EXPECT_EQ(w->Grid->RowCount(), 3);
    delete w;
}
