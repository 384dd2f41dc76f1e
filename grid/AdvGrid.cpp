// The advanced string grid.
//
// Sections: types and events / cell graphic / settings classes / TAdvStringGrid: creation and
// settings / index mapping and hidden rows / rows and columns / typed access, headers and
// selection flags / event hooks / cell graphics and queries / painting / editing / edit link /
// inplace editor / scrolling and column sizes / update lock and messages.
#include "grid/AdvGrid.h"

#include <algorithm>
#include <cmath>

#include "grid/AdvObj.h"
#include "grid/AdvUtil.h"
#include "grid/PictureContainer.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Forms.h"

// ============================================================================ types and events

PL_ENUM_NAMES(TCellType, "ctBitmap", "ctIcon", "ctNone", "ctImageList", "ctCheckBox", "ctDataCheckBox",
              "ctRotated", "ctDataImage", "ctNode", "ctRadio", "ctEmpty", "ctImages", "ctPicture",
              "ctFilePicture", "ctValue", "ctProgress", "ctComment", "ctButton", "ctBitButton",
              "ctVirtCheckBox", "ctProgressPie")
PL_ENUM_NAMES(TCellVAlign, "vaTop", "vaBottom", "vaCenter", "vaUnderText", "vaAboveText", "vaFull")
PL_ENUM_NAMES(TCellHAlign, "haLeft", "haRight", "haCenter", "haBeforeText", "haAfterText", "haFull")
PL_ENUM_NAMES(TGridLook, "glStandard", "glSoft", "glClassic", "glZKV")
PL_ENUM_NAMES(TNodeType, "cnFlat", "cn3D", "cnGlyph", "cnLeaf")
PL_ENUM_NAMES(TAdvanceDirection, "adLeftRight", "adTopBottom")
PL_ENUM_NAMES(TInsertPosition, "pInsertBefore", "pInsertAfter")
PL_ENUM_NAMES(THomeEndAction, "heFirstLastColumn", "heFirstLastRow")
PL_ENUM_NAMES(TColumnSizeLocation, "clRegistry", "clIniFile")
PL_ENUM_NAMES(TIntelliPan, "ipVertical", "ipHorizontal", "ipBoth", "ipNone")
PL_ENUM_NAMES(TBackGroundDisplay, "bdTile", "bdFixed")
PL_ENUM_NAMES(TBackGroundCells, "bcNormal", "bcFixed", "bcAll")
PL_ENUM_NAMES(TPrintPosition, "ppNone", "ppTopLeft", "ppTopRight", "ppTopCenter", "ppBottomLeft",
              "ppBottomRight", "ppBottomCenter")
PL_ENUM_NAMES(TPrintBorders, "pbNoborder", "pbSingle", "pbDouble", "pbVertical", "pbHorizontal", "pbAround",
              "pbAroundVertical", "pbAroundHorizontal", "pbCustom")
PL_ENUM_NAMES(TFitToPage, "fpNever", "fpGrow", "fpShrink", "fpAlways", "fpCustom")
PL_ENUM_NAMES(TEditStyle, "esInplace", "esPopup")
PL_ENUM_NAMES(TScrollType, "ssNormal", "ssFlat", "ssEncarta")
PL_ENUM_NAMES(TScrollHintType, "shNone", "shVertical", "shHorizontal", "shBoth")

namespace {
// Messages of the EAdvGridError exceptions raised by the row and column checks and by the integer
// and float getters.
constexpr const char* SInvalidRow = "Invalid row accessed";
constexpr const char* SInvalidCol = "Invalid column accessed";
constexpr const char* SNoInteger = "Cell does not contain integer value";
constexpr const char* SNoFloat = "Cell does not contain a float value";
// Column indexes from here on are never looked up in the visibility map.
constexpr int32_t kMappedCols = 512;
}  // namespace

// ============================================================================ cell graphic ====

const TClassInfo& TCellGraphic::ClassInfo() {
  // Registers the cell graphic's plain fields as published properties, so a graphic record can be
  // written and read like any persistent object. The Graphic and Icon pointers and the image index
  // list are not among them.
  static const TClassInfo info = TClassInfo::Of<TCellGraphic, TPersistent>("TCellGraphic")
                                     .Prop("CellType", &TCellGraphic::CellType)
                                     .Prop("CellVAlign", &TCellGraphic::CellVAlign)
                                     .Prop("CellHAlign", &TCellGraphic::CellHAlign)
                                     .Prop("CellIndex", &TCellGraphic::CellIndex)
                                     .Prop("CellTransparent", &TCellGraphic::CellTransparent)
                                     .Prop("CellCreated", &TCellGraphic::CellCreated)
                                     .Prop("CellBoolean", &TCellGraphic::CellBoolean)
                                     .Prop("CellAngle", &TCellGraphic::CellAngle)
                                     .Prop("CellValue", &TCellGraphic::CellValue)
                                     .Prop("CellErrFrom", &TCellGraphic::CellErrFrom)
                                     .Prop("CellErrLen", &TCellGraphic::CellErrLen)
                                     .Prop("CellText", &TCellGraphic::CellText);
  return info;
}

TCellGraphic::~TCellGraphic() {
  // Frees the held object only when CellCreated says this record made it; otherwise the object
  // belongs to whoever set it. Bitmaps, radio item lists, pictures, file pictures and button
  // glyphs are held in Graphic, icons in Icon; the other types hold nothing here.
  switch (CellType) {
    case ctBitmap:
    case ctRadio:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
      if (CellCreated) delete Graphic;
      break;
    case ctIcon:
      if (CellCreated) delete Icon;
      break;
    default:
      break;
  }
}

void TCellGraphic::Assign(TPersistent* Source) {
  // Copies the published values and CellCreated. The Graphic, Icon and image index pointers stay
  // as the target had them. A source of another class falls back to TPersistent::Assign.
  auto* src = dynamic_cast<TCellGraphic*>(Source);
  if (!src) return TPersistent::Assign(Source);
  CellType = src->CellType;
  CellVAlign = src->CellVAlign;
  CellHAlign = src->CellHAlign;
  CellIndex = src->CellIndex;
  CellTransparent = src->CellTransparent;
  CellValue = src->CellValue;
  CellAngle = src->CellAngle;
  CellBoolean = src->CellBoolean;
  CellErrFrom = src->CellErrFrom;
  CellErrLen = src->CellErrLen;
  CellText = src->CellText;
  CellCreated = src->CellCreated;
}

// ============================================================================ settings classes

const TClassInfo& TCellNode::ClassInfo() {
  // The two colour fields carry the colour type info, so they are written as colours rather than
  // plain integers. NodeType and ShowTree go through setters that repaint the owning grid.
  static const TClassInfo info =
      TClassInfo::Of<TCellNode, TPersistent>("TCellNode")
          .Prop("Color", &TCellNode::Color)
          .Default(clSilver)
          .Type(ColorTypeInfo())
          .Prop("NodeType", &TCellNode::GetNodeType, &TCellNode::SetNodeType)
          .Default(cnFlat)
          .Prop("NodeColor", &TCellNode::NodeColor)
          .Default(clBlack)
          .Type(ColorTypeInfo())
          .Prop("ExpandGlyph", &TCellNode::GetExpandGlyph, &TCellNode::SetExpandGlyph)
          .Prop("ContractGlyph", &TCellNode::GetContractGlyph, &TCellNode::SetContractGlyph)
          .Prop("ShowTree", &TCellNode::GetShowTree, &TCellNode::SetShowTree)
          .Default(false);
  return info;
}

// The node settings own the two glyph bitmaps. grid_ is used only to repaint and may be null.
TCellNode::TCellNode(TAdvStringGrid* AOwner)
    : grid_(AOwner), expandGlyph_(std::make_unique<TBitmap>()), contractGlyph_(std::make_unique<TBitmap>()) {}

TCellNode::~TCellNode() = default;

void TCellNode::SetNodeType(TNodeType Value) {
  // Setting the current value does nothing; a change invalidates the owning grid, if there is one.
  if (Value == nodeType_) return;
  nodeType_ = Value;
  if (grid_) grid_->Invalidate();
}

void TCellNode::SetShowTree(bool Value) {
  // Same rule as SetNodeType: only a real change repaints.
  if (Value == showTree_) return;
  showTree_ = Value;
  if (grid_) grid_->Invalidate();
}

const TClassInfo& TSizeWhileTyping::ClassInfo() {
  // Width and Height switch on the resizing of the current column and row while the editor's text
  // changes (see TAdvInplaceEdit::KeyUp and KeyDown).
  static const TClassInfo info = TClassInfo::Of<TSizeWhileTyping, TPersistent>("TSizeWhileTyping")
                                     .Prop("Height", &TSizeWhileTyping::Height)
                                     .Default(false)
                                     .Prop("Width", &TSizeWhileTyping::Width)
                                     .Default(false);
  return info;
}

const TClassInfo& TMouseActions::ClassInfo() {
  using M = TMouseActions;
  // Several options change behaviour elsewhere in this file. The three Disjunct options switch
  // painting and keyboard handling to the per-row, per-column and per-cell marks.
  // RangeSelectAndEdit lets typing start an edit without goEditing. AllColumnSize and AllRowSize
  // scale the other lines when one line is sized.
  static const TClassInfo info = TClassInfo::Of<M, TPersistent>("TMouseActions")
                                     .Prop("AllColumnSize", &M::AllColumnSize)
                                     .Default(false)
                                     .Prop("AllRowSize", &M::AllRowSize)
                                     .Default(false)
                                     .Prop("AllSelect", &M::AllSelect)
                                     .Default(false)
                                     .Prop("CaretPositioning", &M::CaretPositioning)
                                     .Default(false)
                                     .Prop("ColSelect", &M::ColSelect)
                                     .Default(false)
                                     .Prop("DirectComboDrop", &M::DirectComboDrop)
                                     .Default(false)
                                     .Prop("DirectEdit", &M::DirectEdit)
                                     .Default(false)
                                     .Prop("DisjunctRowSelect", &M::DisjunctRowSelect)
                                     .Default(false)
                                     .Prop("DisjunctColSelect", &M::DisjunctColSelect)
                                     .Default(false)
                                     .Prop("DisjunctCellSelect", &M::DisjunctCellSelect)
                                     .Default(false)
                                     .Prop("NoAutoRangeScroll", &M::NoAutoRangeScroll)
                                     .Default(false)
                                     .Prop("RangeSelectAndEdit", &M::RangeSelectAndEdit)
                                     .Default(false)
                                     .Prop("RowSelect", &M::RowSelect)
                                     .Default(false)
                                     .Prop("SizeFixedCol", &M::SizeFixedCol)
                                     .Default(false);
  return info;
}

const TClassInfo& TColumnSize::ClassInfo() {
  using C = TColumnSize;
  // With Save, a Key and a Section, column widths are written to an INI file or to the registry
  // (Location) when the grid is destroyed, and read back after loading or window creation. Stretch
  // with StretchColumn (-1 for the last column) makes one column take the client width left over.
  static const TClassInfo info = TClassInfo::Of<C, TPersistent>("TColumnSize")
                                     .Prop("Save", &C::Save)
                                     .Default(false)
                                     .Prop("Key", &C::Key)
                                     .Prop("Section", &C::Section)
                                     .Prop("Stretch", &C::Stretch)
                                     .Default(false)
                                     .Prop("StretchColumn", &C::StretchColumn)
                                     .Default(-1)
                                     .Prop("SynchWithGrid", &C::SynchWithGrid)
                                     .Default(false)
                                     .Prop("Location", &C::Location)
                                     .Default(clRegistry);
  return info;
}

const TClassInfo& TNavigation::ClassInfo() {
  using N = TNavigation;
  // AdvanceOnEnter, AdvanceDirection and AdvanceInsert drive AdvanceCell. TabAdvanceDirection and
  // TabToNextAtEnd drive TabStep. HomeEndKey chooses what Home and End do in HandleKeyDown.
  // AllowInsertRow, AllowDeleteRow and InsertPosition govern the Insert and Delete keys.
  static const TClassInfo info = TClassInfo::Of<N, TPersistent>("TNavigation")
                                     .Prop("AllowInsertRow", &N::AllowInsertRow)
                                     .Default(false)
                                     .Prop("AllowDeleteRow", &N::AllowDeleteRow)
                                     .Default(false)
                                     .Prop("AlwaysEdit", &N::AlwaysEdit)
                                     .Default(false)
                                     .Prop("AdvanceOnEnter", &N::AdvanceOnEnter)
                                     .Default(false)
                                     .Prop("AdvanceInsert", &N::AdvanceInsert)
                                     .Default(false)
                                     .Prop("AutoGotoWhenSorted", &N::AutoGotoWhenSorted)
                                     .Default(false)
                                     .Prop("AutoGotoIncremental", &N::AutoGotoIncremental)
                                     .Default(false)
                                     .Prop("AutoComboDropSize", &N::AutoComboDropSize)
                                     .Default(false)
                                     .Prop("AllowClipboardShortCuts", &N::AllowClipboardShortCuts)
                                     .Default(false)
                                     .Prop("AllowSmartClipboard", &N::AllowSmartClipboard)
                                     .Default(false)
                                     .Prop("AllowRTFClipboard", &N::AllowRTFClipboard)
                                     .Default(false)
                                     .Prop("AllowFmtClipboard", &N::AllowFmtClipboard)
                                     .Default(false)
                                     .Prop("AllowClipboardAlways", &N::AllowClipboardAlways)
                                     .Default(false)
                                     .Prop("AdvanceAuto", &N::AdvanceAuto)
                                     .Default(false)
                                     .Prop("CursorWalkEditor", &N::CursorWalkEditor)
                                     .Default(false)
                                     .Prop("MoveRowOnSort", &N::MoveRowOnSort)
                                     .Default(false)
                                     .Prop("ImproveMaskSel", &N::ImproveMaskSel)
                                     .Default(false)
                                     .Prop("KeepHorizScroll", &N::KeepHorizScroll)
                                     .Default(false)
                                     .Prop("LineFeedOnEnter", &N::LineFeedOnEnter)
                                     .Default(false)
                                     .Prop("TabToNextAtEnd", &N::TabToNextAtEnd)
                                     .Default(false)
                                     .Prop("AllowClipboardRowGrow", &N::AllowClipboardRowGrow)
                                     .Default(true)
                                     .Prop("AllowClipboardColGrow", &N::AllowClipboardColGrow)
                                     .Default(true)
                                     .Prop("EditSelectAll", &N::EditSelectAll)
                                     .Default(true)
                                     .Prop("CopyHTMLTagsToClipboard", &N::CopyHTMLTagsToClipboard)
                                     .Default(true)
                                     .Prop("AdvanceDirection", &N::AdvanceDirection)
                                     .Default(adLeftRight)
                                     .Prop("TabAdvanceDirection", &N::TabAdvanceDirection)
                                     .Default(adLeftRight)
                                     .Prop("InsertPosition", &N::InsertPosition)
                                     .Default(pInsertBefore)
                                     .Prop("HomeEndKey", &N::HomeEndKey)
                                     .Default(heFirstLastColumn);
  return info;
}

const TClassInfo& TPrintSettings::ClassInfo() {
  using P = TPrintSettings;
  // The title lines and the three fonts are objects owned by the settings and exposed through
  // getter and setter pairs; the other entries are plain fields.
  static const TClassInfo info = TClassInfo::Of<P, TPersistent>("TPrintSettings")
                                     .Prop("FooterSize", &P::FooterSize)
                                     .Default(0)
                                     .Prop("HeaderSize", &P::HeaderSize)
                                     .Default(0)
                                     .Prop("Time", &P::Time)
                                     .Default(ppNone)
                                     .Prop("Date", &P::Date)
                                     .Default(ppNone)
                                     .Prop("DateFormat", &P::DateFormat)
                                     .Prop("PageNr", &P::PageNr)
                                     .Default(ppNone)
                                     .Prop("Title", &P::Title)
                                     .Default(ppNone)
                                     .Prop("TitleText", &P::TitleText)
                                     .Prop("TitleLines", &P::GetTitleLines, &P::SetTitleLines)
                                     .Prop("Font", &P::GetFont, &P::SetFont)
                                     .Prop("HeaderFont", &P::GetHeaderFont, &P::SetHeaderFont)
                                     .Prop("FooterFont", &P::GetFooterFont, &P::SetFooterFont)
                                     .Prop("Borders", &P::Borders)
                                     .Default(TPrintBorders::pbNoborder)
                                     .Prop("BorderStyle", &P::BorderStyle)
                                     .Default(psSolid)
                                     .Prop("Centered", &P::Centered)
                                     .Default(false)
                                     .Prop("RepeatFixedRows", &P::RepeatFixedRows)
                                     .Default(false)
                                     .Prop("RepeatFixedCols", &P::RepeatFixedCols)
                                     .Default(false)
                                     .Prop("LeftSize", &P::LeftSize)
                                     .Default(0)
                                     .Prop("RightSize", &P::RightSize)
                                     .Default(0)
                                     .Prop("ColumnSpacing", &P::ColumnSpacing)
                                     .Default(0)
                                     .Prop("RowSpacing", &P::RowSpacing)
                                     .Default(0)
                                     .Prop("TitleSpacing", &P::TitleSpacing)
                                     .Default(0)
                                     .Prop("Orientation", &P::Orientation)
                                     .Default(poPortrait)
                                     .Prop("PagePrefix", &P::PagePrefix)
                                     .Prop("PageSuffix", &P::PageSuffix)
                                     .Prop("PageNumberOffset", &P::PageNumberOffset)
                                     .Default(0)
                                     .Prop("MaxPagesOffset", &P::MaxPagesOffset)
                                     .Default(0)
                                     .Prop("FixedWidth", &P::FixedWidth)
                                     .Default(0)
                                     .Prop("FixedHeight", &P::FixedHeight)
                                     .Default(0)
                                     .Prop("UseFixedHeight", &P::UseFixedHeight)
                                     .Default(false)
                                     .Prop("UseFixedWidth", &P::UseFixedWidth)
                                     .Default(false)
                                     .Prop("FitToPage", &P::FitToPage)
                                     .Default(fpNever)
                                     .Prop("JobName", &P::JobName)
                                     .Prop("PageNumSep", &P::PageNumSep)
                                     .Prop("NoAutoSize", &P::NoAutoSize)
                                     .Default(false)
                                     .Prop("NoAutoSizeRow", &P::NoAutoSizeRow)
                                     .Default(false)
                                     .Prop("PrintGraphics", &P::PrintGraphics)
                                     .Default(false);
  return info;
}

// Owns the title lines and the three fonts for its whole lifetime.
TPrintSettings::TPrintSettings()
    : titleLines_(std::make_unique<TStringList>()),
      font_(std::make_unique<TFont>()),
      headerFont_(std::make_unique<TFont>()),
      footerFont_(std::make_unique<TFont>()) {}

TPrintSettings::~TPrintSettings() = default;

const TClassInfo& THTMLSettings::ClassInfo() {
  using H = THTMLSettings;
  // Plain fields only; no setter here has side effects.
  static const TClassInfo info = TClassInfo::Of<H, TPersistent>("THTMLSettings")
                                     .Prop("BorderSize", &H::BorderSize)
                                     .Default(1)
                                     .Prop("CellSpacing", &H::CellSpacing)
                                     .Default(0)
                                     .Prop("CellPadding", &H::CellPadding)
                                     .Default(0)
                                     .Prop("SaveColor", &H::SaveColor)
                                     .Default(true)
                                     .Prop("SaveFonts", &H::SaveFonts)
                                     .Default(true)
                                     .Prop("FooterFile", &H::FooterFile)
                                     .Prop("HeaderFile", &H::HeaderFile)
                                     .Prop("TableStyle", &H::TableStyle)
                                     .Prop("PrefixTag", &H::PrefixTag)
                                     .Prop("SuffixTag", &H::SuffixTag)
                                     .Prop("Width", &H::Width)
                                     .Default(100)
                                     .Prop("XHTML", &H::XHTML)
                                     .Default(false);
  return info;
}

const TClassInfo& TBands::ClassInfo() {
  // Alternating row colours: GetCellColors repeats PrimaryLength rows of PrimaryColor and then the
  // secondary rows, counting from the first row below the fixed rows.
  static const TClassInfo info =
      TClassInfo::Of<TBands, TPersistent>("TBands")
          .Prop("Print", &TBands::Print)
          .Default(false)
          .Prop("Active", &TBands::GetActive, &TBands::SetActive)
          .Default(false)
          .Prop("SecondaryLength", &TBands::GetSecondaryLength, &TBands::SetSecondaryLength)
          .Default(1)
          .Prop("PrimaryLength", &TBands::GetPrimaryLength, &TBands::SetPrimaryLength)
          .Default(1)
          .Prop("SecondaryColor", &TBands::GetSecondaryColor, &TBands::SetSecondaryColor)
          .Default(clWindow)
          .Type(ColorTypeInfo())
          .Prop("PrimaryColor", &TBands::GetPrimaryColor, &TBands::SetPrimaryColor)
          .Default(clInfoBk)
          .Type(ColorTypeInfo());
  return info;
}

void TBands::Changed(bool always) {
  // A forced change always repaints. Changes to lengths and colours repaint only while the bands
  // are active, since inactive bands show nowhere.
  if (grid_ && (always || active_)) grid_->Invalidate();
}

void TBands::SetActive(bool Value) {
  // Turning the bands on or off always repaints, because either way the row colours change.
  active_ = Value;
  Changed(true);
}

void TBands::SetPrimaryLength(int32_t Value) {
  primaryLength_ = Value;
  Changed(false);
}

void TBands::SetSecondaryLength(int32_t Value) {
  secondaryLength_ = Value;
  Changed(false);
}

void TBands::SetPrimaryColor(TColor Value) {
  primaryColor_ = Value;
  Changed(false);
}

void TBands::SetSecondaryColor(TColor Value) {
  secondaryColor_ = Value;
  Changed(false);
}

const TClassInfo& TBackGround::ClassInfo() {
  // Left and Top place the picture when Display is bdFixed. Cells chooses whether normal cells,
  // fixed cells or both show it (see DrawBackGround and BackGroundCells).
  static const TClassInfo info = TClassInfo::Of<TBackGround, TPersistent>("TBackGround")
                                     .Prop("Top", &TBackGround::GetTop, &TBackGround::SetTop)
                                     .Default(0)
                                     .Prop("Left", &TBackGround::GetLeft, &TBackGround::SetLeft)
                                     .Default(0)
                                     .Prop("Display", &TBackGround::GetDisplay, &TBackGround::SetDisplay)
                                     .Default(bdTile)
                                     .Prop("Cells", &TBackGround::GetCells, &TBackGround::SetCells)
                                     .Default(bcNormal)
                                     .Prop("Bitmap", &TBackGround::GetBitmap, &TBackGround::SetBitmap);
  return info;
}

// The bitmap is owned. SetBitmap and Assign copy into it rather than keep the caller's object.
TBackGround::TBackGround(TAdvStringGrid* AOwner) : grid_(AOwner), bitmap_(std::make_unique<TBitmap>()) {}

TBackGround::~TBackGround() = default;

void TBackGround::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TBackGround*>(Source);
  // Copies every field and the picture's contents, then repaints once.
  if (!src) return TPersistent::Assign(Source);
  top_ = src->top_;
  left_ = src->left_;
  display_ = src->display_;
  cells_ = src->cells_;
  bitmap_->Assign(src->bitmap_.get());
  Changed();
}

void TBackGround::Changed() {
  if (grid_) grid_->Invalidate();
}

void TBackGround::SetTop(int32_t Value) {
  top_ = Value;
  Changed();
}

void TBackGround::SetLeft(int32_t Value) {
  left_ = Value;
  Changed();
}

void TBackGround::SetDisplay(TBackGroundDisplay Value) {
  display_ = Value;
  Changed();
}

void TBackGround::SetCells(TBackGroundCells Value) {
  cells_ = Value;
  Changed();
}

void TBackGround::SetBitmap(TBitmap* Value) {
  // Copies the picture into the owned bitmap; the caller keeps its own.
  bitmap_->Assign(Value);
  Changed();
}

// ============================================================================ TAdvStringGrid:
// creation and settings

const TClassInfo& TAdvStringGrid::ClassInfo() {
  using G = TAdvStringGrid;
  // Entries registered with only a getter (Bands, PrintSettings, Navigation and the other settings
  // objects) are read and written as nested objects whose members are set in place. The event list
  // ends with "OnResize", stored under that name but bound to OnGridResize.
  static const TClassInfo info =
      TClassInfo::Of<G, TBaseGrid>("TAdvStringGrid")
          .Prop("ActiveCellShow", &G::GetActiveCellShow, &G::SetActiveCellShow)
          .Default(false)
          .Prop("ActiveCellFont", &G::GetActiveCellFont, &G::SetActiveCellFont)
          .Prop("ActiveCellColor", &G::GetActiveCellColor, &G::SetActiveCellColor)
          .Default(clGray)
          .Type(ColorTypeInfo())
          .Prop("AnchorHint", &G::AnchorHint)
          .Default(false)
          .Prop("Bands", &G::GetBands)
          .Prop("AutoNumAlign", &G::GetAutoNumAlign, &G::SetAutoNumAlign)
          .Default(false)
          .Prop("AutoSize", &G::GetAutoSize, &G::SetAutoSize)
          .Default(false)
          .Prop("VAlignment", &G::GetVAlignment, &G::SetVAlignment)
          .Default(vtaTop)
          .Prop("EnhTextSize", &G::GetEnhTextSize, &G::SetEnhTextSize)
          .Default(false)
          .Prop("EditWithTags", &G::EditWithTags)
          .Default(false)
          .Prop("EnhRowColMove", &G::EnhRowColMove)
          .Default(false)
          .Prop("SizeWithForm", &G::SizeWithForm)
          .Default(false)
          .Prop("Multilinecells", &G::GetMultilinecells, &G::SetMultilinecells)
          .Default(false)
          .Prop("ControlLook", &G::GetControlLook, &G::SetControlLook)
          .Prop("EnableBlink", &G::EnableBlink)
          .Default(false)
          .Prop("EnableHTML", &G::GetEnableHTML, &G::SetEnableHTML)
          .Default(true)
          .Prop("EnableWheel", &G::EnableWheel)
          .Default(true)
          .Prop("ExcelStyleDecimalSeparator", &G::ExcelStyleDecimalSeparator)
          .Default(false)
          .Prop("Flat", &G::GetFlat, &G::SetFlat)
          .Default(false)
          .Prop("Look", &G::GetLook, &G::SetLook)
          .Default(glSoft)
          .Prop("HintColor", &G::HintColor)
          .Default(clInfoBk)
          .Type(ColorTypeInfo())
          .Prop("SelectionColor", &G::GetSelectionColor, &G::SetSelectionColor)
          .Default(clHighlight)
          .Type(ColorTypeInfo())
          .Prop("SelectionTextColor", &G::GetSelectionTextColor, &G::SetSelectionTextColor)
          .Default(clHighlightText)
          .Type(ColorTypeInfo())
          .Prop("SelectionRectangle", &G::SelectionRectangle)
          .Default(false)
          .Prop("SelectionResizer", &G::SelectionResizer)
          .Default(false)
          .Prop("SelectionRTFKeep", &G::SelectionRTFKeep)
          .Default(false)
          .Prop("HintShowCells", &G::HintShowCells)
          .Default(false)
          .Prop("HintShowLargeText", &G::HintShowLargeText)
          .Default(false)
          .Prop("HintShowSizing", &G::HintShowSizing)
          .Default(false)
          .Prop("HTMLHint", &G::HTMLHint)
          .Default(false)
          .Prop("PrintSettings", &G::GetPrintSettings)
          .Prop("HTMLSettings", &G::GetHTMLSettings)
          .Prop("Navigation", &G::GetNavigation)
          .Prop("ColumnSize", &G::GetColumnSize)
          .Prop("CellNode", &G::GetCellNode)
          .Prop("SizeWhileTyping", &G::GetSizeWhileTyping)
          .Prop("MaxEditLength", &G::GetMaxEditLength, &G::SetMaxEditLength)
          .Default(0)
          .Prop("MouseActions", &G::GetMouseActions)
          .Prop("GridImages", &G::GetGridImages, &G::SetGridImages)
          .Prop("PictureContainer", &G::GetPictureContainer, &G::SetPictureContainer)
          .Prop("CellChecker", &G::GetCellChecker, &G::SetCellChecker)
          .Prop("IntelliPan", &G::IntelliPan)
          .Default(ipVertical)
          .Prop("IntelliZoom", &G::IntelliZoom)
          .Default(true)
          .Prop("URLColor", &G::GetURLColor, &G::SetURLColor)
          .Default(clBlue)
          .Type(ColorTypeInfo())
          .Prop("URLShow", &G::GetURLShow, &G::SetURLShow)
          .Default(false)
          .Prop("URLFull", &G::GetURLFull, &G::SetURLFull)
          .Default(false)
          .Prop("URLEdit", &G::URLEdit)
          .Default(false)
          .Prop("ScrollHints", &G::ScrollHints)
          .Default(shNone)
          .Prop("ScrollType", &G::GetScrollType, &G::SetScrollType)
          .Default(ssNormal)
          .Prop("ScrollColor", &G::GetScrollColor, &G::SetScrollColor)
          .Default(clNone)
          .Type(ColorTypeInfo())
          .Prop("ScrollWidth", &G::GetScrollWidth, &G::SetScrollWidth)
          .Prop("ScrollProportional", &G::GetScrollProportional, &G::SetScrollProportional)
          .Default(false)
          .Prop("ScrollSynch", &G::ScrollSynch)
          .Default(false)
          .Prop("OemConvert", &G::OemConvert)
          .Default(false)
          .Prop("DragDropSettings", &G::GetDragDropSettings)
          .Prop("FixedFooters", &G::GetFixedFooters, &G::SetFixedFooters)
          .Default(0)
          .Prop("FixedRightCols", &G::GetFixedRightCols, &G::SetFixedRightCols)
          .Default(0)
          .Prop("FixedColWidth", &G::GetFixedColWidth, &G::SetFixedColWidth)
          .Prop("FixedRowHeight", &G::GetFixedRowHeight, &G::SetFixedRowHeight)
          .Default(21)
          .Prop("FixedRowAlways", &G::FixedRowAlways)
          .Default(false)
          .Prop("FixedColAlways", &G::FixedColAlways)
          .Default(false)
          .Prop("FixedFont", &G::GetFixedFont, &G::SetFixedFont)
          .Prop("RowCount", &G::GetRowCount, &G::SetRowCount)
          .Default(5)
          .Prop("FixedRows", &G::GetFixedRows, &G::SetFixedRows)
          .Default(1)
          .Prop("ColCount", &G::GetColCount, &G::SetColCount)
          .Default(5)
          .Prop("FixedCols", &G::GetFixedCols, &G::SetFixedCols)
          .Default(1)
          .Prop("FixedAsButtons", &G::FixedAsButtons)
          .Default(false)
          .Prop("FloatFormat", &G::FloatFormat)
          .Prop("IntegralHeight", &G::GetIntegralHeight, &G::SetIntegralHeight)
          .Default(false)
          .Prop("WordWrap", &G::GetWordWrap, &G::SetWordWrap)
          .Default(false)
          .Prop("ColumnHeaders", &G::GetColumnHeaders, &G::SetColumnHeaders)
          .Prop("RowHeaders", &G::GetRowHeaders, &G::SetRowHeaders)
          .Prop("LookupItems", &G::GetLookupItems, &G::SetLookupItems)
          .Prop("Lookup", &G::Lookup)
          .Default(false)
          .Prop("LookupCaseSensitive", &G::LookupCaseSensitive)
          .Default(false)
          .Prop("LookupHistory", &G::LookupHistory)
          .Default(false)
          .Prop("ShowSelection", &G::GetShowSelection, &G::SetShowSelection)
          .Default(true)
          .Prop("HideFocusRect", &G::GetHideFocusRect, &G::SetHideFocusRect)
          .Default(false)
          .Prop("RowIndicator", &G::GetRowIndicator, &G::SetRowIndicator)
          .Prop("BackGround", &G::GetBackGround, &G::SetBackGround)
          .Prop("Hovering", &G::Hovering)
          .Default(false)
          .Prop("SortSettings", &G::GetSortSettings, &G::SetSortSettings)
          .Prop("FloatingFooter", &G::GetFloatingFooter, &G::SetFloatingFooter)
          .Prop("Filter", &G::GetFilter, &G::SetFilter)
          .Prop("FilterActive", &G::GetFilterActive, &G::SetFilterActive)
          .Default(false)
          .Prop("DefaultRowHeight", &G::GetDefaultRowHeight, &G::SetDefaultRowHeight)
          .Default(21)
          .Event("OnGetCellColor", &G::OnGetCellColor)
          .Event("OnGetCellPrintColor", &G::OnGetCellPrintColor)
          .Event("OnGetCellBorder", &G::OnGetCellBorder)
          .Event("OnGetCellPrintBorder", &G::OnGetCellPrintBorder)
          .Event("OnGetCellBorderProp", &G::OnGetCellBorderProp)
          .Event("OnGetAlignment", &G::OnGetAlignment)
          .Event("OnGetFormat", &G::OnGetFormat)
          .Event("OnGetFloatFormat", &G::OnGetFloatFormat)
          .Event("OnGetCheckTrue", &G::OnGetCheckTrue)
          .Event("OnGetCheckFalse", &G::OnGetCheckFalse)
          .Event("OnGridHint", &G::OnGridHint)
          .Event("OnScrollHint", &G::OnScrollHint)
          .Event("OnRowChanging", &G::OnRowChanging)
          .Event("OnColChanging", &G::OnColChanging)
          .Event("OnCellChanging", &G::OnCellChanging)
          .Event("OnCanEditCell", &G::OnCanEditCell)
          .Event("OnIsFixedCell", &G::OnIsFixedCell)
          .Event("OnIsPasswordCell", &G::OnIsPasswordCell)
          .Event("OnGetEditorType", &G::OnGetEditorType)
          .Event("OnGetEditorProp", &G::OnGetEditorProp)
          .Event("OnCellValidate", &G::OnCellValidate)
          .Event("OnClipboardBeforePasteCell", &G::OnClipboardBeforePasteCell)
          .Event("OnClipboardPaste", &G::OnClipboardPaste)
          .Event("OnClipboardCopy", &G::OnClipboardCopy)
          .Event("OnClipboardCut", &G::OnClipboardCut)
          .Event("OnCellsChanged", &G::OnCellsChanged)
          .Event("OnFileProgress", &G::OnFileProgress)
          .Event("OnFilterProgress", &G::OnFilterProgress)
          .Event("OnClickCell", &G::OnClickCell)
          .Event("OnRightClickCell", &G::OnRightClickCell)
          .Event("OnComboCloseUp", &G::OnComboCloseUp)
          .Event("OnDblClickCell", &G::OnDblClickCell)
          .Event("OnCanAddRow", &G::OnCanAddRow)
          .Event("OnAutoAddRow", &G::OnAutoAddRow)
          .Event("OnCanInsertRow", &G::OnCanInsertRow)
          .Event("OnAutoInsertRow", &G::OnAutoInsertRow)
          .Event("OnAutoInsertCol", &G::OnAutoInsertCol)
          .Event("OnCanDeleteRow", &G::OnCanDeleteRow)
          .Event("OnAutoDeleteRow", &G::OnAutoDeleteRow)
          .Event("OnClickSort", &G::OnClickSort)
          .Event("OnCanSort", &G::OnCanSort)
          .Event("OnExpandNode", &G::OnExpandNode)
          .Event("OnContractNode", &G::OnContractNode)
          .Event("OnCustomCompare", &G::OnCustomCompare)
          .Event("OnRawCompare", &G::OnRawCompare)
          .Event("OnAnchorClick", &G::OnAnchorClick)
          .Event("OnAnchorEnter", &G::OnAnchorEnter)
          .Event("OnAnchorExit", &G::OnAnchorExit)
          .Event("OnAnchorHint", &G::OnAnchorHint)
          .Event("OnControlClick", &G::OnControlClick)
          .Event("OnControlEditDone", &G::OnControlEditDone)
          .Event("OnControlComboList", &G::OnControlComboList)
          .Event("OnEllipsClick", &G::OnEllipsClick)
          .Event("OnButtonClick", &G::OnButtonClick)
          .Event("OnCheckBoxClick", &G::OnCheckBoxClick)
          .Event("OnCheckBoxMouseUp", &G::OnCheckBoxMouseUp)
          .Event("OnRadioClick", &G::OnRadioClick)
          .Event("OnRadioMouseUp", &G::OnRadioMouseUp)
          .Event("OnComboChange", &G::OnComboChange)
          .Event("OnComboObjectChange", &G::OnComboObjectChange)
          .Event("OnSpinClick", &G::OnSpinClick)
          .Event("OnFloatSpinClick", &G::OnFloatSpinClick)
          .Event("OnTimeSpinClick", &G::OnTimeSpinClick)
          .Event("OnDateSpinClick", &G::OnDateSpinClick)
          .Event("OnColumnSize", &G::OnColumnSize)
          .Event("OnColumnMove", &G::OnColumnMove)
          .Event("OnRowSize", &G::OnRowSize)
          .Event("OnRowMove", &G::OnRowMove)
          .Event("OnEndColumnSize", &G::OnEndColumnSize)
          .Event("OnUpdateColumnSize", &G::OnUpdateColumnSize)
          .Event("OnEndRowSize", &G::OnEndRowSize)
          .Event("OnCustomCellDraw", &G::OnCustomCellDraw)
          .Event("OnCustomCellSize", &G::OnCustomCellSize)
          .Event("OnOleDrop", &G::OnOleDrop)
          .Event("OnOleDrag", &G::OnOleDrag)
          .Event("OnOleDragOver", &G::OnOleDragOver)
          .Event("OnOleDragStart", &G::OnOleDragStart)
          .Event("OnOleDragStop", &G::OnOleDragStop)
          .Event("OnOleDropCol", &G::OnOleDropCol)
          .Event("OnOleDropFile", &G::OnOleDropFile)
          .Event("OnOleDropped", &G::OnOleDropped)
          .Event("OnPrintStart", &G::OnPrintStart)
          .Event("OnPrintCancel", &G::OnPrintCancel)
          .Event("OnPrintPage", &G::OnPrintPage)
          .Event("OnPrintNewPage", &G::OnPrintNewPage)
          .Event("OnPrintPageDone", &G::OnPrintPageDone)
          .Event("OnPrintSetColumnWidth", &G::OnPrintSetColumnWidth)
          .Event("OnPrintSetRowHeight", &G::OnPrintSetRowHeight)
          .Event("OnFitToPage", &G::OnFitToPage)
          .Event("OnRichEditSelectionChange", &G::OnRichEditSelectionChange)
          .Event("OnEditingDone", &G::OnEditingDone)
          .Event("OnResize", &G::OnGridResize);
  return info;
}

TAdvStringGrid::TAdvStringGrid(TComponent* AOwner)
    : TBaseGrid(AOwner),
      columnHeaders_(std::make_unique<TStringList>()),
      rowHeaders_(std::make_unique<TStringList>()),
      lookupItems_(std::make_unique<TStringList>()),
      activeCellFont_(std::make_unique<TFont>()),
      fixedFont_(std::make_unique<TFont>()),
      rowIndicator_(std::make_unique<TBitmap>()),
      bands_(std::make_unique<TBands>(this)),
      background_(std::make_unique<TBackGround>(this)),
      cellNode_(std::make_unique<TCellNode>(this)),
      mouseActions_(std::make_unique<TMouseActions>()),
      navigation_(std::make_unique<TNavigation>()),
      columnSize_(std::make_unique<TColumnSize>()),
      sizeWhileTyping_(std::make_unique<TSizeWhileTyping>()),
      printSettings_(std::make_unique<TPrintSettings>()),
      htmlSettings_(std::make_unique<THTMLSettings>()) {
  // The editors are children of the grid.
  ControlStyle.Include(csAcceptsControls);
  // The flat bars' width starts as the system's vertical scroll bar width. The wheel step starts
  // at 3 lines and is replaced by the system setting only when the query succeeds.
  scrollWidth_ = GetSystemMetrics(SM_CXVSCROLL);
  UINT wheelLines = 3;
  if (SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0)) wheelLines_ = int32_t(wheelLines);
  // Any edit of the header lists is written into row 0 or column 0 at once.
  columnHeaders_->OnChange = TNotifyEvent::Lambda([this](TObject*) { ApplyColumnHeaders(); });
  rowHeaders_->OnChange = TNotifyEvent::Lambda([this](TObject*) { ApplyRowHeaders(); });
  // 21 matches the published Default(21) of DefaultRowHeight and FixedRowHeight.
  TBaseGrid::SetDefaultRowHeight(21);
  activeCellFont_->SetStyle({fsBold});
  fixedFont_->SetName("Tahoma");
  GetFont()->SetName("Tahoma");
  auto repaint = TNotifyEvent::Lambda([this](TObject*) { Invalidate(); });
  // Changes to the merged column list are passed to MergedColumnsChanged with their arguments
  // dropped.
  mergedColumns_->OnChange =
      TIntListChangeEvent::Lambda([this](TObject*, int32_t, int32_t) { MergedColumnsChanged(); });
  // Changes to these two fonts repaint the grid; the destructor clears the handlers before the
  // fonts go.
  activeCellFont_->OnChange = repaint;
  fixedFont_->OnChange = repaint;
  InitCellGraphics();
  // Created with the grid as owner. richEdit_ gets its parent only in CreateWnd, once the grid
  // itself has a parent.
  hintWindow_ = new THTMLHintWindow(this);
  richEdit_ = new TAdvRichEdit(this);
  richEdit_->SetVisible(false);
  // richEditor_ is parented to the grid at once but starts hidden and disabled. Its selection
  // changes go to RichEditorSelectionChange.
  richEditor_ = new TAdvRichEdit(this);
  richEditor_->SetVisible(false);
  richEditor_->SetEnabled(false);
  richEditor_->SetParent(this);
  richEditor_->OnSelectionChange = TNotifyEvent(this, &TAdvStringGrid::RichEditorSelectionChange);

  // The scroll arrows and the popup button exist only at run time. Code that uses arrows_ or
  // popupButton_ must allow for them being absent at design time.
  if (!ComponentState().Contains(csDesigning)) {
    for (int32_t d = 0; d < 4; ++d) arrows_[size_t(d)] = new TArrowWindow(this, d);
    popupButton_ = new TPopupButton(this);
  }
  CreateEditorControls();

  // Resizing the owner form resizes the grid first, then runs the form's own handler.
  if (auto* form = dynamic_cast<TForm*>(AOwner); form && !ComponentState().Contains(csDesigning)) {
    // The form's previous handler is kept and called from FormResized, so both the grid and the
    // form react to each resize.
    ownerForm_ = form;
    formResize_ = form->OnResize;
    form->OnResize = TNotifyEvent(this, &TAdvStringGrid::FormResized);
    // The baseline from which FormResized measures how much the form changed.
    formWidth_ = form->GetWidth();
    formHeight_ = form->GetHeight();
  }
}

TAdvStringGrid::~TAdvStringGrid() {
  // Column widths are written only when saving is switched on; ColumnSizeStore also returns
  // nothing without a key and a section.
  if (columnSize_->Save) {
    try {
      SaveColumnSizes();
    } catch (...) {
      // The grid goes away whether or not its widths could be written.
      ApplicationHandleException(this);
    }
  }
  // The form gets its handler back only while the grid's own is still installed: a handler set
  // later stays.
  if (ownerForm_ && !ownerForm_->ComponentState().Contains(csDestroying) &&
      ownerForm_->OnResize == TNotifyEvent(this, &TAdvStringGrid::FormResized))
    ownerForm_->OnResize = formResize_;
  // Hidden rows' property records are no longer held by any cell. The store owns them, so they are
  // freed here.
  for (auto& h : hidden_) FreeHidden(*h);
  // The cursor the definition gave, whatever the mouse handling left.
  if (loaded_) SetCursor(loadedCursor_);
  // Handlers that call back into the grid are cleared before ClearAllProps, so clearing the cells
  // cannot run ApplyColumnHeaders or a repaint on a grid that is going away.
  columnHeaders_->OnChange = nullptr;
  rowHeaders_->OnChange = nullptr;
  activeCellFont_->OnChange = nullptr;
  fixedFont_->OnChange = nullptr;
  ClearAllProps();
}

void TAdvStringGrid::FormResized(TObject* Sender) {
  // Only a grid that hooked its owner form in the constructor gets here with work to do.
  if (!ownerForm_) return;
  if (SizeWithForm) {
    // With SizeWithForm, the grid grows by the form's change since the last call: a form widened
    // from 400 to 450 makes a 300-wide grid 350. If either result is zero or less, the grid is
    // left as it is, but the baseline still moves on.
    int32_t w = GetWidth() + ownerForm_->GetWidth() - formWidth_;
    int32_t h = GetHeight() + ownerForm_->GetHeight() - formHeight_;
    if (w > 0 && h > 0) SetBounds(GetLeft(), GetTop(), w, h);
  }
  formWidth_ = ownerForm_->GetWidth();
  formHeight_ = ownerForm_->GetHeight();
  try {
    formResize_(Sender);
  } catch (...) {
    // The form's own handler must not break the grid's resizing.
  }
  // The stretched column takes up the new client width.
  StretchAfterChange();
}

void TAdvStringGrid::Loaded() {
  // Runs once the definition has been read, so RowCount and the fixed counts have their final
  // values before the header lists are written into them.
  TBaseGrid::Loaded();
  // The cursor the definition gave; the destructor puts it back.
  loadedCursor_ = GetCursor();
  loaded_ = true;
  ApplyColumnHeaders();
  ApplyRowHeaders();
  // Stored widths replace the ones the definition gave.
  if (columnSize_->Save) LoadColumnSizes();
  // From here on, rows cannot be sized below the default row height, and columns not below 10
  // pixels.
  MinRowHeight = GetDefaultRowHeight();
  MinColWidth = 10;
}

void TAdvStringGrid::CreateWnd() {
  TBaseGrid::CreateWnd();
  // Flat bars asked for before the window existed are set up now.
  if (scrollType_ != ssNormal || scrollProportional_) {
    // A scroll type or proportional bars set while loading were only recorded (SetScrollType and
    // SetScrollProportional return early then); the bars are set up now that there is a window.
    InitFlatScrollBars();
    UpdateScrollBars();
  }
  // While loading, Loaded reads the stored widths instead, so they are read once.
  if (columnSize_->Save && !ComponentState().Contains(csLoading)) LoadColumnSizes();
  // A 500 ms timer on the grid's window, under the grid's own timer id.
  SetTimer(GetHandle(), kGridTimer, 500, nullptr);
  // The rich edit and the footer panel can only be parented once the grid has a parent of its own.
  if (GetParent()) {
    richEdit_->SetParent(this);
    richEdit_->SetVisible(false);
    richEdit_->SetBorderStyle(bsNone);
    richEdit_->SetBounds(0, 0, 0, 0);
    SetWindowTransparent(richEdit_->Handle());
    footerPanel_->SetParent(this);
    footerPanel_->SetVisible(floatingFooter_->GetVisible());
  }
}

void TAdvStringGrid::Notification(TComponent* AComponent, TOperation Operation) {
  // Drops the references to components being freed, so no pointer outlives its object. The base
  // grid then handles its own.
  if (Operation == opRemove && AComponent == gridImages_) gridImages_ = nullptr;
  if (Operation == opRemove && AComponent == editLink_) editLink_ = nullptr;
  if (Operation == opRemove && AComponent == pictureContainer_) pictureContainer_ = nullptr;
  if (Operation == opRemove && AComponent == cellChecker_) cellChecker_ = nullptr;
  TBaseGrid::Notification(AComponent, Operation);
}

void TAdvStringGrid::Resize() {
  TBaseGrid::Resize();
  // The OnResize event (OnGridResize) fires after every resize of the base grid.
  OnGridResize(this);
  if (GetParent() && GetParent()->HandleAllocated()) PaintBorder();
}

void TAdvStringGrid::SetGridImages(TCustomImageList* Value) {
  // Moves the free notification from the old list to the new one, so Notification can clear the
  // pointer if the list is freed first.
  if (gridImages_) gridImages_->RemoveFreeNotification(this);
  gridImages_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvStringGrid::SetCellChecker(TAdvStringGridCheck* Value) {
  // Same pattern as SetGridImages, for the cell checker.
  if (cellChecker_) cellChecker_->RemoveFreeNotification(this);
  cellChecker_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvStringGrid::SetLook(TGridLook Value) {
  // An unchanged look does not repaint.
  if (Value == look_) return;
  look_ = Value;
  Invalidate();
}

void TAdvStringGrid::SetFlat(bool Value) {
  flat_ = Value;
  // Not repainted while the definition is being read.
  if (!ComponentState().Contains(csLoading)) Invalidate();
}

void TAdvStringGrid::SetVAlignment(TVAlignment Value) {
  vAlignment_ = Value;
  // Keeps the matching DrawText flag beside the alignment: vtaCenter gives DT_VCENTER, vtaBottom
  // DT_BOTTOM, anything else DT_TOP. The repaint waits while an update lock is held.
  vAlignFlag_ = Value == vtaCenter ? DT_VCENTER : Value == vtaBottom ? DT_BOTTOM : DT_TOP;
  if (updateCount_ == 0) Invalidate();
}

void TAdvStringGrid::SetWordWrap(bool Value) {
  wordWrap_ = Value;
  if (updateCount_ == 0) Invalidate();
}

void TAdvStringGrid::SetURLFull(bool Value) {
  urlFull_ = Value;
  // The link colour and style only show when URLShow is on, so only then does a change repaint.
  if (urlShow_) Invalidate();
}

void TAdvStringGrid::SetURLColor(TColor Value) {
  urlColor_ = Value;
  if (urlShow_) Invalidate();
}

void TAdvStringGrid::SetMaxEditLength(int32_t Value) {
  maxEditLength_ = Value;
  // An editor that already exists takes the new limit at once, cut to its 16-bit LengthLimit;
  // CreateEditor gives new editors the same value.
  if (auto* e = dynamic_cast<TAdvInplaceEdit*>(InplaceEditor())) e->LengthLimit = int16_t(Value);
}

void TAdvStringGrid::SetRowIndicator(TBitmap* Value) {
  rowIndicator_->Assign(Value);
  // The row indicator is drawn in column 0 of the current row, so only that cell is repainted.
  RepaintCell(0, GetRow());
}

void TAdvStringGrid::SetRowCount(int32_t Value) {
  // With FixedRowAlways, a grid holding at most its fixed rows and one more may have parked the
  // selection off the cells. It is put back before the count changes.
  if (FixedRowAlways && TBaseGrid::GetRowCount() <= TBaseGrid::GetFixedRows() + 1 && parked_)
    RestoreSelection();
  TBaseGrid::SetRowCount(Value);
  // With FixedRowAlways, any grid of more than one row keeps exactly one fixed row.
  if (Value > 1 && FixedRowAlways) TBaseGrid::SetFixedRows(1);
  displRowLimit_ = TBaseGrid::GetRowCount();
}

void TAdvStringGrid::SetColCount(int32_t Value) {
  // With FixedColAlways, any grid of more than one column keeps exactly one fixed column; the
  // floating footer is repainted to follow the new columns.
  TBaseGrid::SetColCount(Value);
  if (Value > 1 && FixedColAlways) TBaseGrid::SetFixedCols(1);
  if (floatingFooter_->GetVisible()) footerPanel_->Invalidate();
  // A horizontal scroll bar may have come or gone: the integral height follows.
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

int32_t TAdvStringGrid::GetFixedRows() const {
  // Reports one fixed row under FixedRowAlways even while the base grid has none, so header code
  // and IsFixedCell treat row 0 as the header. Code that needs the base grid's real count calls
  // TBaseGrid::GetFixedRows directly, as much of this file does.
  int32_t n = TBaseGrid::GetFixedRows();
  return n == 0 && FixedRowAlways ? 1 : n;
}

int32_t TAdvStringGrid::GetFixedCols() const {
  // The column counterpart of GetFixedRows, under FixedColAlways.
  int32_t n = TBaseGrid::GetFixedCols();
  return n == 0 && FixedColAlways ? 1 : n;
}

void TAdvStringGrid::SetFixedFooters(int32_t Value) { Store(fixedFooters_, Value); }

void TAdvStringGrid::SetFixedRightCols(int32_t Value) { Store(fixedRightCols_, Value); }

void TAdvStringGrid::SetDefaultRowHeight(int32_t Value) {
  TBaseGrid::SetDefaultRowHeight(Value);
  // The floating footer is always one default row high.
  floatingFooter_->SetHeight(Value);
}

void TAdvStringGrid::SetFixedRowHeight(int32_t Value) { fixedRowHeight_ = Value; }

void TAdvStringGrid::ScrollInView(int32_t ACol, int32_t ARow) {
  // A target outside the grid does nothing.
  if (ACol >= GetColCount() || ARow >= GetRowCount()) return;
  int32_t left = GetLeftCol(), top = GetTopRow();
  const int32_t vc = GetVisibleColCount(), vr = GetVisibleRowCount();
  // A target outside the visible window becomes the current cell and is centred. With 10 visible
  // rows, row 50 puts the top row at 45, though never above the first scrolling row. Targets
  // already in view keep the scroll position.
  if (ACol < left || ACol >= left + vc) {
    SetCol(ACol);
    left = std::max(ACol - vc / 2, TBaseGrid::GetFixedCols());
  }
  if (ARow < top || ARow >= top + vr) {
    SetRow(ARow);
    top = std::max(ARow - vr / 2, TBaseGrid::GetFixedRows());
  }
  // Keeps the window from starting past the last full page: with 100 rows and 10 visible, the top
  // row is at most 91.
  left = std::min(left, GetColCount() - vc + 1);
  top = std::min(top, GetRowCount() - vr + 1);
  SetLeftCol(left);
  SetTopRow(top);
}

// ============================================================================ index mapping and
// hidden rows

int32_t TAdvStringGrid::DisplColToDataCol(int32_t DisplCol) const {
  // Maps a displayed column to its data column by counting shown entries in colShown_: with data
  // column 1 hidden, display column 1 is data column 2. Columns from 512 on are never looked up,
  // and with no hidden columns the map is skipped altogether. A display column beyond the shown
  // ones gives 0.
  if (DisplCol >= kMappedCols || hiddenColCount_ == 0) return DisplCol;
  int32_t shown = 0;
  for (int32_t j = 0; j < kMappedCols; ++j) {
    if (!colShown_[size_t(j)]) continue;
    if (shown == DisplCol) return j;
    ++shown;
  }
  return 0;
}

int32_t TAdvStringGrid::DataColToDisplCol(int32_t DataCol) const {
  // Subtracts the hidden columns before DataCol, counting only the first 512: with column 1
  // hidden, data column 3 is display column 2. A hidden data column maps to the display column of
  // the next shown one.
  int32_t hiddenBefore = 0;
  for (int32_t j = 0; j < std::min(DataCol, kMappedCols); ++j) hiddenBefore += colShown_[size_t(j)] ? 0 : 1;
  return DataCol - hiddenBefore;
}

bool TAdvStringGrid::IsHiddenRow(int32_t DataRow) const {
  // A linear search over the hidden store, by data row index.
  return std::any_of(hidden_.begin(), hidden_.end(), [&](const auto& h) { return h->Idx == DataRow; });
}

int32_t TAdvStringGrid::DisplRowToDataRow(int32_t DisplRow) const {
  // Walks the data rows from 0, skipping hidden ones, until DisplRow shown rows are counted: with
  // rows 2 and 3 hidden, display row 2 is data row 4. The loop needs no upper bound, because every
  // display row has a data row beyond the finite set of hidden ones.
  if (hidden_.empty()) return DisplRow;
  std::set<int32_t> hidden;
  for (const auto& h : hidden_) hidden.insert(h->Idx);
  int32_t shown = 0;
  for (int32_t data = 0;; ++data) {
    if (hidden.count(data)) continue;
    if (shown == DisplRow) return data;
    ++shown;
  }
}

int32_t TAdvStringGrid::DataRowToDisplRow(int32_t DataRow) const {
  // Counts the hidden rows before DataRow: with rows 2 and 3 hidden, data row 5 is display row 3.
  // A hidden data row gives the display index of the shown row after it.
  int32_t before = 0;
  for (const auto& h : hidden_) before += h->Idx < DataRow ? 1 : 0;
  return DataRow - before;
}

void TAdvStringGrid::FreeHidden(THiddenRow& H) {
  // The same record may appear in more than one column of the row, so the records are gathered in
  // a set and each distinct one is freed once. Empty cells hold null, which is dropped before
  // deleting.
  std::set<TCellProperties*> once(H.Props.begin(), H.Props.end());
  once.erase(nullptr);
  for (TCellProperties* p : once) delete p;
  H.Props.clear();
}

// Each shown row of the range is taken out at its own display row (rows already hidden inside
// the range stay in the store as they are), so ranges that overlap hidden rows lose nothing.
void TAdvStringGrid::HideRows(int32_t FromRow, int32_t ToRow) {
  // A range that starts on an already hidden row is left alone.
  if (IsHiddenRow(FromRow)) return;
  // The hidden columns' cells are taken with the row too, so they come back with it.
  const int32_t cols = GetColCount() + hiddenColCount_;
  std::vector<std::unique_ptr<THiddenRow>> taken;
  std::vector<int32_t> displayRows;
  for (int32_t k = FromRow; k <= ToRow; ++k) {
    if (IsHiddenRow(k)) continue;
    int32_t d = DataRowToDisplRow(k);
    // The first data row past the grid's rows ends the range.
    if (d < 0 || d >= GetRowCount()) break;
    auto h = std::make_unique<THiddenRow>();
    h->Idx = k;
    for (int32_t c = 0; c < cols; ++c) {
      // The cell's text and property record move into the store; from here on the store owns the
      // record.
      h->Texts.push_back(GetRawCells(c, d));
      h->Props.push_back(Props(c, d));
    }
    taken.push_back(std::move(h));
    displayRows.push_back(d);
  }
  // A range made only of hidden rows changes nothing.
  if (taken.empty()) return;
  LockUpdate();
  // From the bottom up, so that the display rows still to go keep their indexes.
  for (size_t i = displayRows.size(); i-- > 0;) {
    int32_t d = displayRows[i];
    for (int32_t c = 0; c < cols; ++c) SetObjects(c, d, nullptr);  // the store owns them now
    RemoveRowsNow(d, 1);
  }
  // The rows join the store only after the removal. This way, IsHiddenRow and DataRowToDisplRow in
  // the first loop worked from the same hidden set the display rows were computed from.
  for (auto& h : taken) hidden_.push_back(std::move(h));
  UnlockUpdate();
}

void TAdvStringGrid::UnHideRows(int32_t FromRow, int32_t ToRow) {
  // Like HideRows, this acts only when FromRow itself is hidden. Every stored row in the range
  // then comes back, whether it was hidden by this call or earlier.
  if (!IsHiddenRow(FromRow)) return;
  std::vector<THiddenRow*> items;
  for (const auto& h : hidden_)
    if (h->Idx >= FromRow && h->Idx <= ToRow) items.push_back(h.get());
  // Brought back in data order, so each row's display position is computed with the smaller rows
  // already back in place.
  std::sort(items.begin(), items.end(), [](THiddenRow* a, THiddenRow* b) { return a->Idx < b->Idx; });
  LockUpdate();
  for (THiddenRow* item : items) {
    auto it = std::find_if(hidden_.begin(), hidden_.end(), [&](const auto& h) { return h.get() == item; });
    std::unique_ptr<THiddenRow> h = std::move(*it);
    hidden_.erase(it);
    // Rows hidden with smaller data indexes decide where the row comes back.
    int32_t d = DataRowToDisplRow(h->Idx);
    InsertRows(d, 1);
    // Only the current columns are filled back. Records for columns beyond them stay in the store
    // and are freed by FreeHidden.
    for (size_t c = 0; c < h->Texts.size() && int32_t(c) < GetColCount(); ++c) {
      SetRawCells(int32_t(c), d, h->Texts[c]);
      SetObjects(int32_t(c), d, h->Props[c]);
      // Nulled so that FreeHidden below leaves the restored record to its cell.
      h->Props[c] = nullptr;
    }
    FreeHidden(*h);
  }
  UnlockUpdate();
}

namespace {
// The end of a node's group: the row after it by the node's span, else the next node row, else
// the row count.
int32_t NodeGroupEnd(TAdvStringGrid* g, int32_t R, int32_t span) {
  // With a span, the group is the span's rows after the node: a node at row 3 with span 4 ends at
  // row 7.
  if (span > 0) return R + span;
  for (int32_t r = R + 1; r < g->GetRowCount(); ++r)
    if (g->IsNodeRow(r)) return r;
  return g->GetRowCount();
}
}  // namespace

void TAdvStringGrid::ContractNode(int32_t DataRow) {
  // Editing ends first, as the rows about to be removed may hold the edited cell.
  HideInplaceEdit();
  const int32_t R = DataRowToDisplRow(DataRow);
  TCellGraphic* g = GetCellGraphic(0, R);
  // CellBoolean true marks a contracted node, and CellIndex holds its span (0 meaning up to the
  // next node row). A cell that is not a node, or is already contracted, is left alone.
  if (!g || g->CellType != ctNode || g->CellBoolean) return;
  g->CellBoolean = true;
  const int32_t E = NodeGroupEnd(this, R, g->CellIndex);
  // The display range between the node and the group's end is turned into data rows, because
  // HideRows works on data indexes.
  const int32_t from = DisplRowToDataRow(R) + 1, to = DisplRowToDataRow(E) - 1;
  if (from <= to) HideRows(from, to);
  RepaintCell(0, R);
}

void TAdvStringGrid::ExpandNode(int32_t DataRow) {
  const int32_t R = DataRowToDisplRow(DataRow);
  TCellGraphic* g = GetCellGraphic(0, R);
  if (!g || g->CellType != ctNode || !g->CellBoolean) return;
  g->CellBoolean = false;
  // After contraction, the hidden rows are no longer displayed, so a node with a span ends at the
  // very next display row. Data rows from the one after the node to the one just before that row
  // are exactly the ones that were hidden. With span 0, the group ends at the next node row.
  const int32_t E = g->CellIndex != 0 ? R + 1 : NodeGroupEnd(this, R, 0);
  const int32_t from = DisplRowToDataRow(R) + 1, to = DisplRowToDataRow(E) - 1;
  if (from <= to) UnHideRows(from, to);
  RepaintCell(0, R);
}

void TAdvStringGrid::UnHideRowsAll() {
  // Unhides one run of consecutive data indexes at a time, starting from the store's first entry,
  // until the store is empty. A store of [5, 6, 9] brings back 5–6 first, then 9. The front entry
  // is always hidden, which is what UnHideRows needs.
  while (!hidden_.empty()) {
    int32_t from = hidden_.front()->Idx, to = from;
    for (size_t i = 1; i < hidden_.size() && hidden_[i]->Idx == to + 1; ++i) ++to;
    UnHideRows(from, to);
  }
}

// ============================================================================ rows and columns

namespace {
// Keeps the last visible column's width while ColCount is raised over the hidden columns.
struct TWidenOverHidden {
  // While it lives, ColCount includes the hidden columns, so row operations move their cells too.
  // Its destructor takes those columns off again and puts back the width the last visible column
  // had before.
  TAdvStringGrid* g;
  int32_t hidden, lastWidth;
  TWidenOverHidden(TAdvStringGrid* grid, int32_t hiddenCols)
      : g(grid), hidden(hiddenCols), lastWidth(grid->GetColWidths(grid->GetColCount() - 1)) {
    if (hidden) g->SetColCount(g->GetColCount() + hidden);
  }
  ~TWidenOverHidden() {
    if (hidden) g->SetColCount(g->GetColCount() - hidden);
    g->SetColWidths(g->GetColCount() - 1, lastWidth);
  }
};
}  // namespace

// The framework's row deletion, the disjunct selection marks moving up with the rows below.
void TAdvStringGrid::DeleteRowsWithMarks(int32_t ARow, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) {
    DeleteRow(ARow);
    // Marks exist only up to rowSelect_.size(); rows below that have no mark to drop.
    if (mouseActions_->DisjunctRowSelect && ARow < int32_t(rowSelect_.size()))
      rowSelect_.erase(rowSelect_.begin() + ARow);
  }
}

void TAdvStringGrid::InsertRows(int32_t ARow, int32_t Count) {
  // Grows the grid, then copies each row down by Count starting from the bottom, so no row is
  // overwritten before it has been copied: inserting 2 rows at row 3 in a 10-row grid copies 11
  // from 9 down to 5 from 3. Heights move with their rows.
  if (Count <= 0) return;
  TWidenOverHidden widen(this, hiddenColCount_);
  SetRowCount(GetRowCount() + Count);
  for (int32_t i = GetRowCount() - 1; i >= ARow + Count; --i) {
    GetRows(i)->Assign(GetRows(i - Count));
    SetRowHeights(i, GetRowHeights(i - Count));
  }
  // The new rows' slots still hold the references the moved copies own now.
  for (int32_t r = ARow; r < ARow + Count; ++r) {
    SetRowHeights(r, GetDefaultRowHeight());
    for (int32_t c = 0; c < GetColCount(); ++c) {
      SetObjects(c, r, nullptr);
      SetRawCells(c, r, "");
    }
  }
}

void TAdvStringGrid::DeleteRows(int32_t ARow, int32_t Count) {
  // The rows' property records are freed first, then the rows go. HideRows instead nulls the
  // cells' references and calls RemoveRowsNow directly, so the records it keeps are not freed.
  ClearPropsRange(0, ARow, GetColCount() - 1, ARow + Count - 1);
  RemoveRowsNow(ARow, Count);
}

void TAdvStringGrid::RemoveRowsNow(int32_t ARow, int32_t Count) {
  if (ARow > GetRowCount()) return;
  // Removes at most the rows that exist; a start at or past the end does nothing.
  Count = std::min(Count, GetRowCount() - ARow);
  if (Count <= 0) return;
  // pending_ is off during the removal, so the SetRow calls below move the current cell without
  // validating an open edit (SelectCell validates only while pending_ is set). It is restored
  // afterwards.
  const bool pending = std::exchange(pending_, false);
  LockUpdate();
  {
    TWidenOverHidden widen(this, hiddenColCount_);
    const int32_t top = GetTopRow(), row = GetRow();
    DeleteRowsWithMarks(ARow, Count);
    const int32_t last = GetRowCount() - fixedFooters_;
    // If the old current row still lies above the footers, it stays current and the scroll
    // position is kept. Otherwise the last data row becomes current; with no data rows left, the
    // selection is parked off the grid.
    if (row < last) {
      if (GetRow() != row) SetRow(row);
      SetTopRow(top);
    } else if (TBaseGrid::GetFixedRows() < last) {
      SetRow(last - 1);
    } else {
      ParkSelection();
    }
  }
  UnlockUpdate();
  pending_ = pending;
  CellsChanged(TRect{0, ARow, GetColCount() - 1, ARow + Count});
  // Keeps the top row at or above the last row after rows have gone.
  if (GetTopRow() >= GetRowCount() - 1) SetTopRow(GetRowCount() - 1);
}

void TAdvStringGrid::RemoveRowsAt(int32_t ARow, int32_t Count) {
  // Like RemoveRowsNow, but without the footer rule or parking: a current row that is gone moves
  // to the first row below the fixed rows, and the view goes back to the top.
  Count = std::min(Count, GetRowCount() - ARow);
  if (ARow < 0 || Count <= 0) return;
  const int32_t top = GetTopRow(), row = GetRow();
  LockUpdate();
  {
    TWidenOverHidden widen(this, hiddenColCount_);
    DeleteRowsWithMarks(ARow, Count);
  }
  if (row < GetRowCount()) {
    if (GetRow() != row) SetRow(row);
    SetTopRow(top);
  } else if (TBaseGrid::GetFixedRows() < GetRowCount()) {
    SetRow(TBaseGrid::GetFixedRows());
    SetTopRow(TBaseGrid::GetFixedRows());
  }
  UnlockUpdate();
  CellsChanged(TRect{0, ARow, GetColCount() - 1, ARow + Count});
}

void TAdvStringGrid::RemoveSelectedRows() {
  LockUpdate();
  // Without disjunct row selection, the marks are first rebuilt from the selection rectangle, so
  // the loop below works from marks in either mode.
  if (!mouseActions_->DisjunctRowSelect) {
    const TGridRect sel = GetSelection();
    EnsureFlags(rowSelect_, GetRowCount());
    for (int32_t r = TBaseGrid::GetFixedRows(); r < GetRowCount(); ++r)
      rowSelect_[size_t(r)] = r >= sel.Top && r <= sel.Bottom ? 1 : 0;
  }
  // Footer rows are never removed. r only advances past rows that stay, because after a removal
  // the next row moves up into r.
  for (int32_t r = TBaseGrid::GetFixedRows(); r < GetRowCount() - fixedFooters_;) {
    if (r < int32_t(rowSelect_.size()) && rowSelect_[size_t(r)]) {
      // The marks below move up with their rows; the removal shifts them itself only for the
      // disjunct selection, and a stale mark would take the next row too.
      if (!mouseActions_->DisjunctRowSelect) rowSelect_.erase(rowSelect_.begin() + r);
      DeleteRows(r, 1);
    } else {
      ++r;
    }
  }
  UnlockUpdate();
}

void TAdvStringGrid::SplitColumnMerges(int32_t ACol) {
  // Walks down the column splitting each merged block at its base cell and jumping past the rows
  // it covered: a base at row 4 with CellSpanY 2 moves the walk on to row 7.
  for (int32_t r = 0; r < GetRowCount() - fixedFooters_ - 1;) {
    TCellProperties* p = Props(ACol, r);
    if (p && p->IsBaseCell && (p->CellSpanX > 0 || p->CellSpanY > 0)) {
      const int32_t span = p->CellSpanY;
      SplitCells(ACol, r);
      r += std::max(span, 0) + 1;
    } else {
      ++r;
    }
  }
}

void TAdvStringGrid::MergeColumnRuns(int32_t ACol, bool TextOnly) {
  // Merges each run of equal consecutive texts below the fixed rows into one cell as tall as the
  // run. Without TextOnly, the rows must also satisfy RowsInSameMerge. Texts A, A, B, B, B from
  // row 1 become merges of rows 1–2 and 3–5; runs of one stay as they are.
  int32_t start = TBaseGrid::GetFixedRows(), length = 1;
  auto flush = [&] {
    if (length > 1) MergeCells(ACol, start, 1, length);
  };
  for (int32_t r = start + 1; r <= GetRowCount() - fixedFooters_ - 1; ++r) {
    if (GetCells(ACol, r) == GetCells(ACol, r - 1) && (TextOnly || RowsInSameMerge(r, r - 1))) {
      ++length;
      continue;
    }
    flush();
    start = r;
    length = 1;
  }
  // The run still open at the bottom is merged too.
  flush();
}

void TAdvStringGrid::ClearCellRange(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  // While the grid is being destroyed, texts are left as they are and no change is reported; only
  // the records are let go.
  const bool destroying = ComponentState().Contains(csDestroying);
  // Records are gathered and freed after the walk, so each one is freed once even where several
  // cells hold it.
  std::set<TCellProperties*> freed;
  for (int32_t r = ARow1; r <= ARow2 && r < GetRowCount(); ++r)
    for (int32_t c = ACol1; c <= ACol2; ++c) {
      // The loop's columns are display indexes, mapped to data columns only when columns are
      // hidden.
      const int32_t d = hiddenColCount_ ? DisplColToDataCol(c) : c;
      if (TCellProperties* p = Props(d, r)) {
        // A virtual check box's record is only let go, never freed.
        if (auto* g = dynamic_cast<TCellGraphic*>(p->GetGraphic()); g && g->CellType == ctVirtCheckBox)
          p->DetachGraphic();
        SetObjects(d, r, nullptr);
        freed.insert(p);
      }
      if (!destroying && !GetRawCells(d, r).empty()) SetRawCells(d, r, "");
    }
  for (TCellProperties* p : freed) delete p;
  if (!destroying) CellsChanged(TRect{ACol1, ARow1, ACol2, ARow2});
}

void TAdvStringGrid::ClearRowRange(int32_t ARow, int32_t Count) {
  // Covers the hidden columns as well, so their records are freed with the row.
  if (GetRowCount() > 0 && GetColCount() > 0 && Count > 0)
    ClearCellRange(0, ARow, GetColCount() + hiddenColCount_ - 1, ARow + Count - 1);
}

void TAdvStringGrid::ClearColumnRange(int32_t ACol, int32_t Count) {
  if (GetRowCount() > 0 && GetColCount() > 0 && Count > 0)
    ClearCellRange(ACol, 0, ACol + Count - 1, GetRowCount() - 1);
}

void TAdvStringGrid::ClearAllCells() {
  // Typing starts a fresh type-ahead search after the grid is emptied.
  if (GetRowCount() > 0 && GetColCount() > 0)
    ClearCellRange(0, 0, GetColCount() + hiddenColCount_ - 1, GetRowCount() - 1);
  typeAhead_.clear();
}

void TAdvStringGrid::InsertColumns(int32_t ACol, int32_t Count) {
  if (Count <= 0) return;
  // Grows the grid, then copies each column, hidden ones included, right by Count starting from
  // the last, so nothing is overwritten before it has been copied. Widths are copied only between
  // visible columns, and the shown flags move with their columns within the first 512.
  SetColCount(GetColCount() + Count);
  for (int32_t i = GetColCount() + hiddenColCount_ - 1; i >= ACol + Count; --i) {
    GetCols(i)->Assign(GetCols(i - Count));
    if (i < GetColCount()) SetColWidths(i, GetColWidths(i - Count));
    if (i < kMappedCols) colShown_[size_t(i)] = colShown_[size_t(i - Count)];
  }
  // New columns are empty, shown, and of the default width.
  for (int32_t c = ACol; c < ACol + Count; ++c) {
    SetColWidths(c, GetDefaultColWidth());
    if (c < kMappedCols) colShown_[size_t(c)] = 1;
    for (int32_t r = 0; r < GetRowCount(); ++r) {
      SetObjects(c, r, nullptr);
      SetRawCells(c, r, "");
    }
  }
}

// Columns past the end read as empty, so the last ones take empty cells.
void TAdvStringGrid::RemoveColumns(int32_t ACol, int32_t Count) {
  if (Count <= 0 || ACol < 0 || ACol >= GetColCount()) return;
  // Removes at most the columns from ACol to the end.
  Count = std::min(Count, GetColCount() - ACol);
  // The removed columns' records are freed first; the shift below then moves only the survivors.
  ClearColumnRange(ACol, Count);
  for (int32_t i = ACol; i < GetColCount(); ++i) {
    const int32_t from = i + Count;
    const bool inside = from < GetColCount();
    for (int32_t r = 0; r < GetRowCount(); ++r) {
      SetRawCells(i, r, inside ? GetRawCells(from, r) : AnsiString());
      SetObjects(i, r, inside ? GetObjects(from, r) : nullptr);
    }
    if (inside) SetColWidths(i, GetColWidths(from));
    // The shown flags move left with their columns. A flag taken from beyond the 512 mapped
    // columns reads as shown.
    if (i < kMappedCols) colShown_[size_t(i)] = from < kMappedCols ? colShown_[size_t(from)] : 1;
  }
  // The moved references live on at their new places: the slots left behind let go of them.
  for (int32_t i = GetColCount() - Count; i < GetColCount(); ++i)
    for (int32_t r = 0; r < GetRowCount(); ++r) SetObjects(i, r, nullptr);
  SetColCount(GetColCount() - Count);
  // Reports the changed columns, from ACol over Count columns.
  CellsChanged(TRect{ACol, 0, ACol + Count, GetRowCount() - 1});
}

// ============================================================================ typed access,
// headers and selection flags

WideString TAdvStringGrid::GetWideCell(int32_t ACol, int32_t ARow) {
  AnsiString s = GetCells(ACol, ARow);
  // A cell starting with "|\" holds UTF-16 text as big-endian byte pairs after the marker, as
  // SetWideCell writes it: "|\" followed by 0x00 0x41 reads u"A". Any other cell is converted from
  // the code page. An odd trailing byte is dropped.
  if (s.compare(0, 2, "|\\") != 0) return AnsiToWide(s);
  WideString w;
  for (size_t i = 2; i + 1 < s.size(); i += 2) w += char16_t((uint8_t(s[i]) << 8) | uint8_t(s[i + 1]));
  return w;
}

void TAdvStringGrid::SetWideCell(int32_t ACol, int32_t ARow, const WideString& Value) {
  // Each unit is stored high byte first: u"é" (0x00E9) becomes "|\" followed by 0x00 0xE9, so the
  // stored text can hold zero bytes.
  AnsiString s = "|\\";
  for (char16_t u : Value) {
    s += char(uint8_t(u >> 8));
    s += char(uint8_t(u & 0xFF));
  }
  SetCells(ACol, ARow, s);
}

int32_t TAdvStringGrid::GetInts(int32_t ACol, int32_t ARow) {
  AnsiString s = GetCells(ACol, ARow);
  // An empty cell reads as 0; text that is not an integer throws.
  if (s.empty()) s = "0";
  int32_t v;
  if (!TryStrToInt(s, v)) throw EAdvGridError(SNoInteger);
  return v;
}

void TAdvStringGrid::SetInts(int32_t ACol, int32_t ARow, int32_t Value) {
  SetCells(ACol, ARow, IntToStr(Value));
}

long double TAdvStringGrid::GetFloats(int32_t ACol, int32_t ARow) {
  // The number is taken out of the text first, then parsed with '.' as the decimal separator and
  // the rest of the locale's settings kept. An empty cell reads as 0, and anything that does not
  // parse throws.
  AnsiString s = ExtractNumber(GetCells(ACol, ARow));
  if (s.empty()) s = "0";
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = '.';
  long double v;
  if (!TryStrToFloat(s, v, fs)) throw EAdvGridError(SNoFloat);
  return v;
}

void TAdvStringGrid::SetFloats(int32_t ACol, int32_t ARow, long double Value) {
  // Written with the grid's FloatFormat, the format GetFormattedCell also starts from.
  SetCells(ACol, ARow, Format(FloatFormat, {Value}));
}

void TAdvStringGrid::SetDates(int32_t ACol, int32_t ARow, TDateTime Value) {
  SetCells(ACol, ARow, DateToStr(Value));
}

void TAdvStringGrid::CheckRow(int32_t ARow) const {
  // Range checks for the selection-flag accessors; they throw rather than grow the flag vectors
  // for rows or columns the grid lacks.
  if (ARow < 0 || ARow >= GetRowCount()) throw EAdvGridError(SInvalidRow);
}

void TAdvStringGrid::CheckCol(int32_t ACol) const {
  if (ACol < 0 || ACol >= GetColCount()) throw EAdvGridError(SInvalidCol);
}

void TAdvStringGrid::EnsureFlags(std::vector<uint8_t>& flags, int32_t count) {
  // Grows the flag vector with zeros; it never shrinks here, so marks can outlive the rows they
  // were set for.
  if (int32_t(flags.size()) < count) flags.resize(size_t(count), 0);
}

bool TAdvStringGrid::GetRowSelect(int32_t ARow) {
  CheckRow(ARow);
  // Reading a row's mark can itself lengthen rowSelect_.
  EnsureFlags(rowSelect_, ARow + 1);
  return rowSelect_[size_t(ARow)] != 0;
}

void TAdvStringGrid::SetRowSelect(int32_t ARow, bool Value) {
  CheckRow(ARow);
  EnsureFlags(rowSelect_, ARow + 1);
  // Only a change of the mark repaints the row.
  if ((rowSelect_[size_t(ARow)] != 0) != Value) InvalidateRow(ARow);
  rowSelect_[size_t(ARow)] = Value ? 1 : 0;
}

bool TAdvStringGrid::GetColSelect(int32_t ACol) {
  CheckCol(ACol);
  EnsureFlags(colSelect_, ACol + 1);
  return colSelect_[size_t(ACol)] != 0;
}

void TAdvStringGrid::SetColSelect(int32_t ACol, bool Value) {
  CheckCol(ACol);
  EnsureFlags(colSelect_, ACol + 1);
  if ((colSelect_[size_t(ACol)] != 0) != Value) InvalidateCol(ACol);
  colSelect_[size_t(ACol)] = Value ? 1 : 0;
}

void TAdvStringGrid::ClearRowSelect() {
  // Clears and repaints every marked row; the vector keeps its length.
  for (size_t i = 0; i < rowSelect_.size(); ++i)
    if (rowSelect_[i]) {
      InvalidateRow(int32_t(i));
      rowSelect_[i] = 0;
    }
}

void TAdvStringGrid::ClearColSelect() {
  for (size_t i = 0; i < colSelect_.size(); ++i)
    if (colSelect_[i]) {
      InvalidateCol(int32_t(i));
      colSelect_[i] = 0;
    }
}

void TAdvStringGrid::SelectionToRowSelect(bool AllRows) {
  TGridRect sel = GetSelection();
  // Marks the rows inside the selection. With AllRows, rows outside it are unmarked too; otherwise
  // their marks stay.
  for (int32_t r = GetFixedRows(); r < GetRowCount(); ++r) {
    bool inside = r >= sel.Top && r <= sel.Bottom;
    if (AllRows || inside) SetRowSelect(r, inside);
  }
}

void TAdvStringGrid::SelectionToColSelect(bool AllCols) {
  TGridRect sel = GetSelection();
  for (int32_t c = GetFixedCols(); c < GetColCount(); ++c) {
    bool inside = c >= sel.Left && c <= sel.Right;
    if (AllCols || inside) SetColSelect(c, inside);
  }
}

void TAdvStringGrid::ParkSelection() {
  // Moves the selection to the cell just past the last row and column, outside the grid, so no
  // cell shows as selected. The old selection is kept for RestoreSelection, and parked_ tells
  // SetRowCount to bring it back.
  savedSelection_ = GetSelection();
  SetSelection({GetColCount(), GetRowCount(), GetColCount(), GetRowCount()});
  parked_ = true;
}

void TAdvStringGrid::RestoreSelection() {
  parked_ = false;
  SetSelection(savedSelection_);
}

void TAdvStringGrid::SetColumnHeaders(TStrings* Value) {
  columnHeaders_->BeginUpdate();
  columnHeaders_->Assign(Value);
  // Row 0 is cleared first, so columns beyond the new list's length do not keep their old headers.
  if (GetFixedRows() > 0)
    for (int32_t c = 0; c < GetColCount(); ++c) SetCells(c, 0, "");
  columnHeaders_->EndUpdate();
  ApplyColumnHeaders();
}

void TAdvStringGrid::SetRowHeaders(TStrings* Value) {
  rowHeaders_->BeginUpdate();
  rowHeaders_->Assign(Value);
  rowHeaders_->EndUpdate();
  ApplyRowHeaders();
}

void TAdvStringGrid::ApplyColumnHeaders() {
  // Header i goes to cell (i, 0), and entries beyond the column count are ignored. Without a fixed
  // row, nothing is written.
  if (GetFixedRows() <= 0) return;
  for (int32_t i = 0; i < columnHeaders_->Count() && i < GetColCount(); ++i)
    SetCells(i, 0, ExpandLineBreaks(columnHeaders_->Strings(i)));
  ColumnHeadersChanged();
}

void TAdvStringGrid::ApplyRowHeaders() {
  // Header i goes to cell (0, i); without a fixed column, nothing is written.
  if (GetFixedCols() <= 0) return;
  for (int32_t i = 0; i < rowHeaders_->Count() && i < GetRowCount(); ++i)
    SetCells(0, i, ExpandLineBreaks(rowHeaders_->Strings(i)));
}

// ============================================================================ event hooks =====

bool TAdvStringGrid::CellIsFixed(int32_t ACol, int32_t ARow) {
  // Decided on the base cell of a merge, in data columns. With 10 rows and 2 footers, rows 8 and 9
  // are fixed, and so are the fixed right columns counted with the hidden ones. For any other
  // cell, IsFixedCell and its handler decide.
  TPoint b = BaseCell(DisplColToDataCol(ACol), ARow);
  if (b.Y >= GetRowCount() - fixedFooters_) return true;
  if (b.X >= GetColCount() + hiddenColCount_ - fixedRightCols_) return true;
  bool fixed = false;
  IsFixedCell(b.X, b.Y, fixed);
  return fixed;
}

void TAdvStringGrid::UpdateColumnSize(int32_t ACol, int32_t& AWidth) {
  // Both the sizing and the automatic sizing paths let the same event adjust the width.
  OnUpdateColumnSize(this, ACol, AWidth);
}

void TAdvStringGrid::UpdateAutoColumnSize(int32_t ACol, int32_t& AWidth) {
  OnUpdateColumnSize(this, ACol, AWidth);
}

void TAdvStringGrid::BeginCellEdit(int32_t ACol, int32_t ARow) {
  // Records where the edit is and the text it started from. ValidateCell compares the edited text
  // against oldCellText_, so an unchanged text skips validation.
  editCell_ = {ACol, ARow};
  oldCellText_ = GetCells(DisplColToDataCol(ACol), ARow);
}

void TAdvStringGrid::CellsChanged(TRect R) {
  // Every reported change also refreshes all footer columns.
  OnCellsChanged(this, R);
  UpdateFooterColumns(-1);
}

void TAdvStringGrid::GetCellHint(int32_t ACol, int32_t ARow, AnsiString& HintStr) {
  // Like most events here, the hint handler receives the row before the column.
  OnGridHint(this, ARow, ACol, HintStr);
}

namespace {
// What a cell sets for itself; unset values leave the brush and font alone.
void ApplyCellProps(const TCellProperties* p, TBrush* ABrush, TFont* AFont) {
  if (!p) return;
  if (p->GetBrushColor() != clNone) ABrush->SetColor(p->GetBrushColor());
  if (p->FontColor != clNone) AFont->SetColor(p->FontColor);
  if (!p->FontStyle.Empty()) AFont->SetStyle(p->FontStyle);
  if (p->FontSize != 0) AFont->SetSize(p->FontSize);
  if (!p->FontName.empty()) AFont->SetName(p->FontName);
}
}  // namespace

void TAdvStringGrid::GetCellColor(int32_t ACol, int32_t ARow, TGridDrawState AState, TBrush* ABrush,
                                  TFont* AFont) {
  // With ActiveCellShow, the header cell of the current row (column 0) and the one of the current
  // column (row 0) take the active font and colour. The cell's own properties and then
  // OnGetCellColor can still change them.
  if (activeCellShow_) {
    int32_t d = DataColToDisplCol(ACol);
    if ((ARow == GetRow() && d == 0 && GetFixedCols() > 0) ||
        (d == GetCol() && ARow == 0 && GetFixedRows() > 0)) {
      AFont->Assign(activeCellFont_.get());
      ABrush->SetColor(activeCellColor_);
    }
  }
  ApplyCellProps(Props(ACol, ARow), ABrush, AFont);
  OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TAdvStringGrid::GetCellPrintColor(int32_t ACol, int32_t ARow, TGridDrawState AState, TBrush* ABrush,
                                       TFont* AFont) {
  OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TAdvStringGrid::GetCellBorder(int32_t ACol, int32_t ARow, TPen* APen, TCellBorders& Borders) {
  OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

void TAdvStringGrid::GetCellPrintBorder(int32_t ACol, int32_t ARow, TPen* APen, TCellBorders& Borders) {
  OnGetCellPrintBorder(this, ARow, ACol, APen, Borders);
}

void TAdvStringGrid::GetCellAlignment(int32_t ACol, int32_t ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TAdvStringGrid::GetColumnFormat(int32_t ACol, TSortStyle& AStyle, AnsiString& APrefix,
                                     AnsiString& ASuffix) {
  OnGetFormat(this, ACol, AStyle, APrefix, ASuffix);
}

void TAdvStringGrid::GetCellEditor(int32_t ACol, int32_t ARow, TEditorType& AEditor) {
  OnGetEditorType(this, ACol, ARow, AEditor);
}

// A handler can make a normal cell fixed, never a fixed cell normal.
void TAdvStringGrid::IsFixedCell(int32_t ACol, int32_t ARow, bool& IsFixed) {
  // With FixedRowAlways, a one-row grid's row 0 counts as fixed, and likewise with FixedColAlways
  // for a one-column grid. The handler is asked only about cells not already fixed.
  IsFixed = IsFixed || (FixedRowAlways && ARow == 0 && GetRowCount() == 1) ||
            (FixedColAlways && ACol == 0 && GetColCount() == 1) || ACol < GetFixedCols() ||
            ARow < GetFixedRows();
  if (!IsFixed) OnIsFixedCell(this, ARow, ACol, IsFixed);
}

void TAdvStringGrid::CanEditCell(int32_t ACol, int32_t ARow, bool& CanEdit) {
  // The handler is asked about the base cell of a merge, row first, so every cell of a merged
  // block gets the same answer.
  TPoint b = BaseCell(ACol, ARow);
  OnCanEditCell(this, b.Y, b.X, CanEdit);
}

void TAdvStringGrid::IsPasswordCell(int32_t ACol, int32_t ARow, bool& IsPassword) {
  OnIsPasswordCell(this, ARow, ACol, IsPassword);
}

void TAdvStringGrid::GetCheckTrue(int32_t ACol, int32_t ARow, AnsiString& Value) {
  // "Y" is the default true value and "N" the default false value; the handlers may replace them
  // per cell.
  Value = "Y";
  OnGetCheckTrue(this, ACol, ARow, Value);
}

void TAdvStringGrid::GetCheckFalse(int32_t ACol, int32_t ARow, AnsiString& Value) {
  Value = "N";
  OnGetCheckFalse(this, ACol, ARow, Value);
}

// While the footer shows the last row, its cells with a footer kind show a statistic of their
// column.  An empty range yields an empty cell rather than a division by zero.
void TAdvStringGrid::UpdateFooterColumns(int32_t ACol) {
  // The footer is the last row, and each cell's FooterKind (low 7 bits) chooses: 0 empties the
  // cell, 1 sum, 2 average, 3 count, 4 minimum, 5 maximum; higher kinds leave the cell alone. ACol
  // -1 updates every column.
  if (!footerRow_) return;
  const int32_t last = GetRowCount() - 1;
  for (int32_t c = 0; c < GetColCount(); ++c) {
    if (ACol != -1 && c != ACol) continue;
    TCellProperties* p = Props(c, last);
    if (!p) continue;
    const int32_t kind = p->FooterKind & 0x7F;
    if (kind == 0) {
      SetRawCells(c, last, "");
      continue;
    }
    if (kind > 5) continue;
    // The statistic covers the rows between the fixed rows and the footer: with 1 fixed row and 10
    // rows, that is rows 1 to 8, so n is 8.
    const int32_t from = GetFixedRows(), to = GetRowCount() - 2;
    const int32_t n = to - from + 1;
    if (n <= 0) {
      SetRawCells(c, last, "");
      continue;
    }
    const long double result = kind == 1   ? ColumnSum(c, from, to)
                               : kind == 2 ? ColumnAverage(c, from, to)
                               : kind == 3 ? n
                               : kind == 4 ? ColumnMin(c, from, to)
                                           : ColumnMax(c, from, to);
    SetRawCells(c, last, Format(FloatFormat, {result}));
  }
}

void TAdvStringGrid::CellAlignment(int32_t ACol, int32_t ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  // Precedence from weakest to strongest: the grid's vertical alignment and left justification;
  // right justification for kinds 0 and 1 with AutoNumAlign, formulas judged by their computed
  // value; the cell's own alignment; then OnGetAlignment.
  VAlign = vAlignment_;
  HAlign = taLeftJustify;
  if (autoNumAlign_) {
    AnsiString s = GetCells(ACol, ARow);
    if (!s.empty() && s[0] == '=') s = CalculateCell(ACol, ARow);
    int32_t kind = NumberKind(s);
    if (kind == 0 || kind == 1) HAlign = taRightJustify;
  }
  if (TCellProperties* p = Props(ACol, ARow)) HAlign = p->Alignment;
  GetCellAlignment(ACol, ARow, HAlign, VAlign);
}

bool TAdvStringGrid::CellIsPassword(int32_t ACol, int32_t ARow) {
  bool password = false;
  // Cells are plain unless OnIsPasswordCell says otherwise.
  IsPasswordCell(ACol, ARow, password);
  return password;
}

// ============================================================================ cell graphics and
// queries

TCellGraphic* TAdvStringGrid::GetCellGraphic(int32_t ACol, int32_t ARow) {
  // Null when the cell has no graphic or its graphic is not a TCellGraphic.
  return dynamic_cast<TCellGraphic*>(CellGraphicOf(ACol, ARow));
}

TCellType TAdvStringGrid::GetCellType(int32_t ACol, int32_t ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // A cell with no graphic reports ctEmpty.
  return g ? g->CellType : ctEmpty;
}

TCellGraphic* TAdvStringGrid::CreateCellGraphic(int32_t ACol, int32_t ARow) {
  auto* g = new TCellGraphic();
  SetCellGraphic(ACol, ARow, g);  // frees the cell's previous graphic
  return g;
}

bool TAdvStringGrid::RemoveCellGraphic(int32_t ACol, int32_t ARow) {
  // Returns false when there was no graphic to remove.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  TCellProperties* p = Props(ACol, ARow);
  // A virtual check box's record belongs to whoever made it: it is only let go.
  if (g->CellType == ctVirtCheckBox)
    p->DetachGraphic();
  else
    p->SetGraphic(nullptr);
  return true;
}

namespace {
TCellType BaseType(TAdvStringGrid* g, int32_t c, int32_t r) {
  // The base cell's type stands for the whole merged block, so any cell of a merge answers like
  // its base.
  TPoint b = g->BaseCell(c, r);
  return g->GetCellType(b.X, b.Y);
}
}  // namespace

bool TAdvStringGrid::IsCheckBoxCell(int32_t ACol, int32_t ARow) {
  TCellType t = BaseType(this, ACol, ARow);
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox;
}

bool TAdvStringGrid::IsCheckOrRadioCell(int32_t ACol, int32_t ARow) {
  return IsCheckBoxCell(ACol, ARow) || BaseType(this, ACol, ARow) == ctRadio;
}

bool TAdvStringGrid::IsButtonCell(int32_t ACol, int32_t ARow) {
  TCellType t = BaseType(this, ACol, ARow);
  return t == ctButton || t == ctBitButton;
}

bool TAdvStringGrid::IsRadioCell(int32_t ACol, int32_t ARow) { return BaseType(this, ACol, ARow) == ctRadio; }

TStrings* TAdvStringGrid::GetRadioItems(int32_t ACol, int32_t ARow) {
  // A radio cell's Graphic holds its item list; null for any other cell.
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  return g && g->CellType == ctRadio ? dynamic_cast<TStrings*>(g->Graphic) : nullptr;
}

bool TAdvStringGrid::GetRadioIndex(int32_t ACol, int32_t ARow, int32_t& Index) {
  // Index is set only when the cell is a radio, which the return value says.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctRadio) return false;
  Index = g->CellIndex;
  return true;
}

bool TAdvStringGrid::GetCheckBoxState(int32_t ACol, int32_t ARow, bool& State) {
  // A ctCheckBox keeps its state in CellBoolean. Data and virtual check boxes are checked when the
  // cell text equals the check-true value ("Y" unless OnGetCheckTrue says otherwise). For other
  // cells the result is false and State is left untouched.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  if (g->CellType == ctCheckBox) {
    State = g->CellBoolean;
    return true;
  }
  if (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox) {
    AnsiString yes;
    GetCheckTrue(ACol, ARow, yes);
    State = GetCells(ACol, ARow) == yes;
    return true;
  }
  return false;
}

void TAdvStringGrid::SetCheckBoxState(int32_t ACol, int32_t ARow, bool State) {
  // ACol is a display column here: it is mapped to data for the lookup and used as is for the
  // repaint.
  if (TCellGraphic* g = GetCellGraphic(DisplColToDataCol(ACol), ARow)) {
    g->CellBoolean = State;
    RepaintCell(ACol, ARow);
  }
}

bool TAdvStringGrid::ToggleCheck(int32_t ACol, int32_t ARow, bool FromUser) {
  // A user toggle asks OnCanEditCell first. Text-based check boxes switch to the false value when
  // they hold the true one, and to the true value from any other text.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !(g->CellType == ctCheckBox || g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox))
    return false;
  if (FromUser) {
    bool can = true;
    CanEditCell(ACol, ARow, can);
    if (!can) return false;
  }
  if (g->CellType == ctCheckBox) {
    g->CellBoolean = !g->CellBoolean;
  } else {
    AnsiString yes, no;
    GetCheckTrue(ACol, ARow, yes);
    GetCheckFalse(ACol, ARow, no);
    SetCells(ACol, ARow, GetCells(ACol, ARow) != yes ? yes : no);
  }
  RepaintCell(DataColToDisplCol(ACol), ARow);
  return true;
}

bool TAdvStringGrid::CycleRadio(int32_t ACol, int32_t ARow, bool FromUser) {
  // Moves to the next item and wraps to the first. A CellIndex of 0 or more is the selected index
  // and advances: with 3 items, index 2 goes to 0. A negative CellIndex means the cell text is the
  // selection, so the item after the one matching the text is chosen, or the first when none
  // matches (IndexOf gives -1).
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctRadio) return false;
  if (FromUser) {
    bool can = true;
    CanEditCell(ACol, ARow, can);
    if (!can) return false;
  }
  auto* items = dynamic_cast<TStrings*>(g->Graphic);
  if (!items || items->Count() == 0) return false;
  int32_t next = g->CellIndex >= 0 ? g->CellIndex + 1 : items->IndexOf(GetCells(ACol, ARow)) + 1;
  if (next >= items->Count()) next = 0;
  if (g->CellIndex >= 0) g->CellIndex = next;
  SetCells(ACol, ARow, items->Strings(next));
  return true;
}

bool TAdvStringGrid::GetComment(int32_t ACol, int32_t ARow, AnsiString& Text) {
  // Text is set only for comment cells.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctComment) return false;
  Text = g->CellText;
  return true;
}

bool TAdvStringGrid::GetRotated(int32_t ACol, int32_t ARow, int32_t& Angle) {
  // Angle is set only for rotated cells.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctRotated) return false;
  Angle = g->CellAngle;
  return true;
}

void TAdvStringGrid::GetCellErrorRange(int32_t ACol, int32_t ARow, int32_t& From, int32_t& Len) {
  // A cell with no graphic has no error range: both values are 0.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  From = g ? g->CellErrFrom : 0;
  Len = g ? g->CellErrLen : 0;
}

TRect TAdvStringGrid::CellControlRect(int32_t ACol, int32_t ARow) {
  // The control's offset inside the cell is packed in CellValue (x in the low 16 bits, y in the
  // high 16) and its size in CellIndex (width low, height high). CellValue 0x00050003 and
  // CellIndex 0x00100014 give a 20×16 rectangle 3 pixels right of and 5 below the cell's corner.
  // Full alignments take the cell's whole height or width.
  TCellGraphic* g = GetCellGraphic(DisplColToDataCol(ACol), ARow);
  TRect cell = MergedCellRect(ACol, ARow);
  if (!g) return cell;
  const int32_t packed = int32_t(std::lround(g->CellValue));
  TRect r;
  r.Left = cell.Left + (packed & 0xFFFF);
  r.Top = cell.Top + ((packed >> 16) & 0xFFFF);
  r.Right = r.Left + (g->CellIndex & 0xFFFF);
  r.Bottom = r.Top + ((g->CellIndex >> 16) & 0xFFFF);
  if (g->CellVAlign == vaFull) {
    r.Top = cell.Top;
    r.Bottom = cell.Bottom;
  }
  if (g->CellHAlign == haFull) {
    r.Left = cell.Left;
    r.Right = cell.Right;
  }
  return r;
}

// Node rows are marked by a ctNode graphic in column 0.
bool TAdvStringGrid::IsNodeRow(int32_t ARow) { return GetCellType(0, ARow) == ctNode; }

bool TAdvStringGrid::NodeState(int32_t ARow) {
  TCellGraphic* g = IsNodeRow(ARow) ? GetCellGraphic(0, ARow) : nullptr;
  return g && g->CellBoolean;
}

int32_t TAdvStringGrid::NodeSpan(int32_t ARow) {
  // Gives -1 for rows that are not nodes.
  TCellGraphic* g = IsNodeRow(ARow) ? GetCellGraphic(0, ARow) : nullptr;
  return g ? g->CellIndex : -1;
}

int32_t TAdvStringGrid::NodeLineKind(int32_t ARow) {
  // Gives 0 on node rows and on rows with no node above them below the fixed rows, and 1 on the
  // last row above the footers. Otherwise the nearest node above decides: for a node at row 3 with
  // span 3, row 5 gives 1 and row 4 gives 2, and a contracted node gives 2.
  if (IsNodeRow(ARow)) return 0;
  if (ARow == GetRowCount() - 1 - fixedFooters_) return 1;
  for (int32_t n = ARow - 1; n >= GetFixedRows(); --n)
    if (IsNodeRow(n)) return NodeSpan(n) != ARow - n + 1 || NodeState(n) ? 2 : 1;
  return 0;
}

TPoint TAdvStringGrid::PictureFit(int32_t Mode, int32_t PW, int32_t PH, int32_t W, int32_t H,
                                  int32_t Margin) {
  // The area is the cell less Margin in each direction. Mode's low byte: 1 stretches to the area;
  // 2 scales keeping the aspect; 3 keeps the size if it fits, else stretches; 4 keeps the size if
  // it fits, else shrinks keeping the aspect; anything else keeps the size. A 200×100 picture in a
  // 100×100 area under mode 2 has rx 0.5 and ry 1, so it becomes 100×50.
  const int32_t aw = W - Margin, ah = H - Margin;
  // A picture with no width or height scales by 1 in that direction instead of dividing by zero.
  double rx = PW <= 0 ? 1.0 : double(aw) / PW, ry = PH <= 0 ? 1.0 : double(ah) / PH;
  auto proportional = [&](double x, double y) -> TPoint {
    if (x >= y) return {int32_t(Round(PW * y)), ah};
    return {aw, int32_t(Round(PH * x))};
  };
  const bool fits = aw >= PW && ah >= PH;
  switch (Mode & 0xFF) {
    case 1:
      return {aw, ah};
    case 2:
      return proportional(rx, ry);
    case 3:
      return fits ? TPoint{PW, PH} : TPoint{aw, ah};
    case 4:
      return fits ? TPoint{PW, PH} : proportional(std::min(rx, 1.0), std::min(ry, 1.0));
    default:
      return {PW, PH};
  }
}

std::vector<int32_t>* TAdvStringGrid::GetImageIndexList(int32_t ACol, int32_t ARow) {
  // Null unless the cell shows a list of images.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == ctImages ? g->ImageIndexes.get() : nullptr;
}

// Bitmaps and icons order by nothing stable (their addresses would differ run by run): only image
// list indexes give a key.
int32_t TAdvStringGrid::GraphicSortKey(int32_t ACol, int32_t ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == ctImageList ? g->CellIndex : -1;
}

TPoint TAdvStringGrid::CellGraphicPrintSize(int32_t ACol, int32_t ARow, int32_t CellWidth, int32_t CellHeight,
                                            double Scale) {
  // Pictures are fitted to the cell size given and divided by Scale when it is positive. Image
  // list pictures take the list's size. Other graphics are measured as on screen.
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return {0, 0};
  switch (g->CellType) {
    case ctDataImage:
      return gridImages_ ? TPoint{gridImages_->GetWidth(), gridImages_->GetHeight()} : TPoint{0, 0};
    case ctPicture:
      if (auto* p = dynamic_cast<TGraphic*>(g->Graphic)) {
        TPoint fit =
            PictureFit(g->CellAngle, p->GetWidth(), p->GetHeight(), CellWidth, CellHeight, g->CellIndex);
        if (Scale <= 0) return fit;
        return {int32_t(Round(fit.X / Scale)), int32_t(Round(fit.Y / Scale))};
      }
      return {0, 0};
    default: {
      // As on screen, without the full-cell placements.
      const TCellVAlign va = g->CellVAlign;
      const TCellHAlign ha = g->CellHAlign;
      // Full alignments are replaced only for the measurement and put back at once, so the cell
      // keeps its settings.
      g->CellVAlign = va == vaFull ? vaTop : va;
      g->CellHAlign = ha == haFull ? haLeft : ha;
      TPoint size = CellGraphicSize(ACol, ARow);
      g->CellVAlign = va;
      g->CellHAlign = ha;
      return size;
    }
  }
}

TPoint TAdvStringGrid::CellGraphicSize(int32_t ACol, int32_t ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return {0, 0};
  // The width counts only when the graphic sits before or after the text, or the cell has no text:
  // a graphic above or below the text takes no horizontal room.
  TPoint cell = MergedCellSize(ACol, ARow);
  const bool beside =
      g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText || GetCells(ACol, ARow).empty();
  TPoint size{0, 0};
  switch (g->CellType) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(g->Graphic)) size = {beside ? b->GetWidth() : 0, b->GetHeight()};
      break;
    case ctIcon:
      if (g->Icon) size = {beside ? g->Icon->GetWidth() : 0, g->Icon->GetHeight()};
      break;
    case ctImageList:
    case ctDataImage:
      if (gridImages_) size = {beside ? gridImages_->GetWidth() : 0, gridImages_->GetHeight()};
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
      size = {controlLook_->GetCheckSize(), controlLook_->GetCheckSize()};
      break;
    case ctRadio:
      // With CellBoolean, the items lie in a row, each taking its text width plus 12; otherwise
      // they lie in a column as wide as the widest item, one text line per item.
      if (auto* items = dynamic_cast<TStrings*>(g->Graphic)) {
        TCanvas* c = GetCanvas();
        int32_t lineH = c->TextHeight("gh");
        if (g->CellBoolean) {
          for (int32_t i = 0; i < items->Count(); ++i) size.X += c->TextWidth(items->Strings(i)) + 12;
          size.Y = lineH;
        } else {
          size.X = 12;
          for (int32_t i = 0; i < items->Count(); ++i)
            size.X = std::max(size.X, c->TextWidth(items->Strings(i)) + 12);
          size.Y = items->Count() * lineH;
        }
      }
      break;
    case ctButton:
    case ctBitButton:
      // A button's size is packed in CellIndex: width in the low 16 bits, height in the high.
      size = {g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF};
      break;
    case ctProgressPie:
      size = {20, 20};
      break;
    case ctImages:
      if (gridImages_ && g->ImageIndexes) {
        const int32_t k = int32_t(g->ImageIndexes->size());
        size = g->CellBoolean ? TPoint{k * gridImages_->GetWidth(), gridImages_->GetHeight()}
                              : TPoint{gridImages_->GetWidth(), k * gridImages_->GetHeight()};
      }
      break;
    case ctPicture:
      if (auto* p = dynamic_cast<TGraphic*>(g->Graphic))
        size = PictureFit(g->CellAngle, p->GetWidth(), p->GetHeight(), cell.X, cell.Y, g->CellIndex);
      break;
    case ctFilePicture:
      if (auto* p = dynamic_cast<TFilePicture*>(g->Graphic))
        size = PictureFit(g->CellAngle, p->GetWidth(), p->GetHeight(), cell.X, cell.Y, g->CellIndex);
      break;
    default:
      break;
  }
  // Full alignments take the whole merged cell in that direction, whatever the graphic measured.
  if (g->CellVAlign == vaFull) size.Y = cell.Y;
  if (g->CellHAlign == haFull) size.X = cell.X;
  return size;
}

// ============================================================================ painting ========

void TAdvStringGrid::GetEditorCellColors(int32_t ACol, int32_t ARow, TBrush& Brush, TFont& Font) {
  TGridDrawState state;
  TAlignment ha;
  TVAlignment va;
  bool extra = false;
  // Colours for the editor: as when painting, but without the selection, and with the column
  // mapped from display to data.
  GetCellColors(ACol, ARow, state, false, false, true, &Brush, &Font, ha, va, extra);
}

void TAdvStringGrid::GetCellColors(int32_t ACol, int32_t ARow, TGridDrawState& AState, bool Print,
                                   bool Selection, bool MapCol, TBrush* ABrush, TFont* AFont,
                                   TAlignment& HAlign, TVAlignment& VAlign, bool&) {
  // Builds the brush and font in steps, each able to override the last: the grid or fixed font,
  // the cell's own properties, the bands (only where no cell colour is set), the fixed colour, the
  // colour event, then the selection and the disjunct cell marks. Printing skips the fixed
  // colouring and the selection and asks the print event instead.
  const bool inFixedArea = ACol < GetFixedCols() || ARow < GetFixedRows();
  AFont->Assign(inFixedArea ? fixedFont_.get() : GetFont());
  const int32_t col = MapCol ? DisplColToDataCol(ACol) : ACol;
  ABrush->SetColor(clNone);
  ApplyCellProps(Props(col, ARow), ABrush, AFont);
  if (ABrush->GetColor() == clNone) {
    ABrush->SetColor(GetColor());
    // Bands whose lengths add up to nothing are off rather than a division by zero.
    if (bands_->GetActive() && bands_->TotalLength() > 0 && bands_->GetPrimaryLength() >= 0 &&
        (!Print || bands_->Print) && ACol >= GetFixedCols() && ACol < GetColCount() - fixedRightCols_ &&
        ARow >= GetFixedRows() && ARow < GetRowCount() - fixedFooters_)
      ABrush->SetColor((ARow - GetFixedRows()) % bands_->TotalLength() < bands_->GetPrimaryLength()
                           ? bands_->GetPrimaryColor()
                           : bands_->GetSecondaryColor());
  }
  const bool fixed = CellIsFixed(ACol, ARow) || inFixedArea;
  if (fixed && !Print) {
    ABrush->SetColor(GetFixedColor());
    AFont->SetColor(fixedFont_->GetColor());
    AState.Include(gdFixed);
  }
  if (Print)
    GetCellPrintColor(col, ARow, AState, ABrush, AFont);
  else
    GetCellColor(col, ARow, AState, ABrush, AFont);
  if (!Print && Selection && showSelection_ && !fixed) {
    bool colour = false;
    // Disjunct row or column marks replace the whole state with gdSelected alone, so gdFocused is
    // dropped; otherwise the framework's own selection adds gdSelected.
    if (mouseActions_->DisjunctRowSelect) {
      colour = ARow < int32_t(rowSelect_.size()) && rowSelect_[size_t(ARow)];
      if (colour) AState = {gdSelected};
    } else if (mouseActions_->DisjunctColSelect) {
      colour = ACol < int32_t(colSelect_.size()) && colSelect_[size_t(ACol)];
      if (colour) AState = {gdSelected};
    } else if (IsSelected(ACol, ARow)) {
      colour = true;
      AState.Include(gdSelected);
    }
    if (colour) {
      if (selectionColor_ != clNone) ABrush->SetColor(selectionColor_);
      if (selectionTextColor_ != clNone) AFont->SetColor(selectionTextColor_);
    }
  }
  // Cells picked one by one show selected whatever the selection says.
  if (!Print && mouseActions_->DisjunctCellSelect &&
      std::find(selectedCells_.begin(), selectedCells_.end(), (ACol & 0xFFFF) | (ARow << 16)) !=
          selectedCells_.end()) {
    if (selectionColor_ != clNone) ABrush->SetColor(selectionColor_);
    if (selectionTextColor_ != clNone) AFont->SetColor(selectionTextColor_);
    AState.Include(gdSelected);
  }
  // Alignment is worked out last, on the data column, after all colouring.
  CellAlignment(col, ARow, HAlign, VAlign);
}

void TAdvStringGrid::DrawCell(int32_t ACol, int32_t ARow, const TRect& ARect, TGridDrawState AState) {
  TRect r = ARect;
  // Passes straight to the base grid, which calls DrawCellText for the content.
  TBaseGrid::DrawCell(ACol, ARow, r, AState);
}

void TAdvStringGrid::DrawCellText(TCanvas* Canvas, int32_t ACol, int32_t ARow, TRect ARect,
                                  TGridDrawState AState) {
  // Paints one cell in layers: colours, row indicator, fixed-cell gradient, content, then borders,
  // fixed look, graphic, the user's drawing and the focus rectangle. Later steps draw on top of
  // earlier ones. The 3D look first follows the flat setting.
  if (GetCtl3D() == flat_) SetCtl3D(!flat_);
  const int32_t col = DisplColToDataCol(ACol);
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool extra = false;
  GetCellColors(ACol, ARow, AState, false, false, true, Canvas->GetBrush(), Canvas->GetFont(), ha, va, extra);
  // Selected cells without focus use the system highlight when no selection colour is set.
  if (AState.Contains(gdSelected) && !AState.Contains(gdFocused) && selectionColor_ == clNone)
    Canvas->GetBrush()->SetColor(clHighlight);
  // The zoom is added to the font size for this cell's text only.
  if (zoom_ != 0) Canvas->GetFont()->SetSize(Canvas->GetFont()->GetSize() + zoom_);

  int32_t indicator = 0;
  // The row indicator takes the left of the current row's first cell; the text starts after it,
  // and the rectangle is widened back before the borders are drawn.
  if (col == 0 && ARow == GetRow() && GetFixedCols() > 0 && !rowIndicator_->Empty()) {
    DrawKeyedBitmap(Canvas, rowIndicator_.get(), GetFixedColor(), ARect);
    indicator = rowIndicator_->GetWidth();
    ARect.Left += indicator;
  }
  const TColor brushColor = Canvas->GetBrush()->GetColor(), fontColor = Canvas->GetFont()->GetColor();
  const bool fixed = AState.Contains(gdFixed);
  if (fixed && look_ == glZKV && !flat_) {
    // Ten bands from the first gradient colour to the second, each a pixel taller than its share.
    COLORREF a = COLORREF(ColorToRGB(fixedGradientFrom_)), b = COLORREF(ColorToRGB(fixedGradientTo_));
    // In a 25-pixel cell, band i starts at i*25/10, that is at 0, 2, 5, 7 and so on, and each band
    // is 3 pixels high (25/10+1), so neighbouring bands overlap by at most a pixel.
    const int32_t h = ARect.Height();
    for (int32_t i = 0; i < 10; ++i) {
      auto mix = [&](int ca, int cb) { return int(ca + Round(i * (cb - ca) / 10.0)); };
      Canvas->GetBrush()->SetColor(
          TColor(RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                     mix(GetBValue(a), GetBValue(b)))));
      int32_t top = ARect.Top + i * h / 10;
      Canvas->FillRect(TRect{ARect.Left, top, ARect.Right, std::min(ARect.Bottom, top + h / 10 + 1)});
    }
    Canvas->GetBrush()->SetColor(brushColor);
  }
  // The graphic painter starts from this cell, its alignments, no text width and not selected;
  // DrawCellContent fills in the rest.
  graphicPaint_ = {col, ARow, ha, va, 0, false};
  DrawCellContent(Canvas, ACol, ARow, ARect, AState, ha, va);
  Canvas->GetBrush()->SetColor(brushColor);
  Canvas->GetFont()->SetColor(fontColor);
  // Back to the full cell, gridlines included, for the borders and graphics.
  InflateRect(&ARect, 1, 1);
  ARect.Left -= indicator;
  DrawCellBorders(Canvas, col, ARow, ARect);
  DrawFixedLook(Canvas, ACol, ARow, ARect);
  if (TCellGraphic* g = GetCellGraphic(col, ARow)) DrawCellGraphic(ARect, g);
  if (OnDrawCell) {
    // OnDrawCell gets the cell inside its gridlines.
    TRect r{ARect.Left + 1, ARect.Top + 1, ARect.Right - GetGridLineWidth(),
            ARect.Bottom - GetGridLineWidth()};
    OnDrawCell(this, col, ARow, r, AState);
  }
  OnCustomCellDraw(this, Canvas, col, ARow, AState, ARect, false);
  TPoint b = BaseCell(ACol, ARow);
  // The focus rectangle is drawn only for the base cell of the current cell, while the grid's
  // window has the keyboard focus and whole rows are not selected.
  if (!hideFocusRect_ && b.X == GetCol() && b.Y == GetRow() && HandleAllocated() &&
      ::GetFocus() == GetHandle() && !GetOptions().Contains(goRowSelect)) {
    TRect f = ARect;
    InflateRect(&f, GetGridLineWidth() - 1, GetGridLineWidth() - 1);
    f.Right -= 1;
    f.Bottom -= 1;
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->DrawFocusRect(f);
  }
}

AnsiString TAdvStringGrid::GetFormattedCell(int32_t ACol, int32_t ARow) {
  AnsiString s = GetCells(ACol, ARow);
  // Formatting applies only with OnGetFloatFormat. The handler learns whether the text reads as a
  // number and may change the format or the verdict; numbers are then formatted again from
  // GetFloats, and a failing parse keeps the stored text.
  if (!OnGetFloatFormat) return s;
  bool isFloat = NumberKind(s) <= 1;
  AnsiString format = FloatFormat;
  OnGetFloatFormat(this, ACol, ARow, isFloat, format);
  if (!isFloat) return s;
  try {
    return Format(format, {GetFloats(ACol, ARow)});
  } catch (const Exception&) {
    return s;
  }
}

void TAdvStringGrid::DrawCellContent(TCanvas* Canvas, int32_t ACol, int32_t ARow, TRect ARect,
                                     TGridDrawState AState, TAlignment ha, TVAlignment va) {
  const int32_t col = DisplColToDataCol(ACol);
  TColor anchor = urlColor_;
  // Rows marked in disjunct row selection also count as selected when the grid selects whole rows,
  // outside the fixed columns.
  const bool selected =
      AState.Contains(gdSelected) ||
      (mouseActions_->DisjunctRowSelect && ARow < int32_t(rowSelect_.size()) && rowSelect_[size_t(ARow)] &&
       GetOptions().Contains(goRowSelect) && col >= GetFixedCols());
  graphicPaint_.Selected = selected && !AState.Contains(gdFocused);
  // The focused cell stands on the selection's fill too, so its text takes the selection's text
  // colour: the cell's own text colour can be unreadable on the highlight.
  if (selected && showSelection_ &&
      (!AState.Contains(gdFocused) || GetOptions().Contains(goDrawFocusSelected) ||
       selectionColor_ != clNone)) {
    if (selectionColor_ != clNone) Canvas->GetBrush()->SetColor(selectionColor_);
    if (selectionTextColor_ != clNone) {
      Canvas->GetFont()->SetColor(selectionTextColor_);
      anchor = selectionTextColor_;
    }
  }
  // The text is formatted first, then a formula is replaced by its value, and a password cell is
  // masked last, so masking hides the computed text too.
  AnsiString text = GetFormattedCell(col, ARow);
  const TCellTextKind kind = CellTextKind(text, enableHTML_);
  if (kind == ctkFormula) text = CalculateCell(col, ARow);
  if (CellIsPassword(col, ARow)) FillChars(text, PasswordChar);

  // The background picture goes under everything else in the cell.
  DrawBackGround(Canvas, ACol, ARow, ARect, AState);

  // Draws 2-pixel black edges only on the sides of the selection's border cells. SelectionResizer
  // adds a 4×4 square at the bottom-right corner.
  if (SelectionRectangle && IsSelected(ACol, ARow)) {
    TGridRect sel = GetSelection();
    TPen* pen = Canvas->GetPen();
    pen->SetColor(clBlack);
    pen->SetWidth(2);
    const int32_t out = GetGridLineWidth() - 1;
    TRect r{ARect.Left - out, ARect.Top - out, ARect.Right, ARect.Bottom};
    auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
      Canvas->MoveTo(x1, y1);
      Canvas->LineTo(x2, y2);
    };
    if (ACol == sel.Left) line(r.Left, r.Top, r.Left, r.Bottom);
    if (ARow == sel.Top) line(r.Left, r.Top, r.Right, r.Top);
    if (ACol == sel.Right) line(r.Right, r.Top, r.Right, r.Bottom);
    if (ARow == sel.Bottom) line(r.Left, r.Bottom, r.Right, r.Bottom);
    if (SelectionResizer && ACol == sel.Right && ARow == sel.Bottom) {
      Canvas->GetBrush()->SetColor(clBlack);
      Canvas->FillRect(TRect{r.Right - 4, r.Bottom - 4, r.Right, r.Bottom});
    }
    pen->SetWidth(1);
  }
  const TCellGraphicInfo graphic = GetCellGraphicInfo(col, ARow);
  // A graphic that does not draw the text is all the cell shows.
  if (graphic.Graphic && !graphic.TextDrawn) return;

  TRect tr{ARect.Left + textMargin_.X, ARect.Top + textMargin_.Y, ARect.Right - textMargin_.X, ARect.Bottom};
  // The text area gives way to the graphic: before or after the text horizontally, above or below
  // it vertically.
  if (TCellGraphic* g = GetCellGraphic(col, ARow)) {
    TPoint gs = CellGraphicSize(col, ARow);
    if ((ha == taLeftJustify && g->CellHAlign == haBeforeText) ||
        (ha == taRightJustify && g->CellHAlign == haBeforeText))
      tr.Left += gs.X;
    else if (g->CellHAlign == haAfterText && ha != taCenter)
      tr.Right -= gs.X;
    if (g->CellVAlign == vaAboveText) tr.Top += gs.Y;
    if (g->CellVAlign == vaUnderText) tr.Bottom -= gs.Y;
  }

  Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  HDC dc = Canvas->GetHandle();
  const UINT hflag = ha == taRightJustify ? DT_RIGHT : ha == taCenter ? DT_CENTER : DT_LEFT;
  const UINT vflag = va == vtaCenter ? DT_VCENTER : va == vtaBottom ? DT_BOTTOM : DT_TOP;
  // Wide text is drawn as UTF-16 and single-line unless wrapping or multiline cells are on.
  if (kind == ctkWide) {
    WideString w = GetWideCell(col, ARow);
    UINT format = vflag | hflag | DT_NOPREFIX;
    if (!wordWrap_ && !multilineCells_) format |= DT_SINGLELINE | DT_END_ELLIPSIS;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT r = tr;
    DrawTextW(dc, w.c_str(), int(w.size()), &r, format);
    SetBkMode(dc, oldMode);
    return;
  }
  // --- markup and rich text ---
  if (kind == ctkMarkup) {
    DrawMarkupCell(Canvas, col, ARow, tr, text, anchor, va);
    return;
  }
  if (kind == ctkRich) {
    DrawRichCell(Canvas, col, ARow, ARect, AState);
    return;
  }
  // Plain text.
  const bool sortMark = SortGlyphShown(col, ARow);
  // Centred text in the sort column's header moves 10 pixels right, and header text keeps 14
  // pixels clear for the sort glyph.
  const TSortGlyphState sortState = sortMark || ha == taCenter ? SortGlyphState() : TSortGlyphState();
  if (ha == taCenter && sortState.Show && ARow == sortState.Row && col == sortState.Column) tr.Left += 10;
  const int32_t sortRoom = ARow == 0 && sortState.Show && col == sortState.Column ? 14 : 0;
  AnsiString stored = GetCells(col, ARow);
  // The link test runs on the stored text, not the formatted one.
  const bool link = urlShow_ && IsLinkText(stored);
  if (link && !urlFull_) StripLinkScheme(text);
  TFontStyles style = Canvas->GetFont()->GetStyle();
  if (link) {
    Canvas->GetFont()->SetStyle(style + TFontStyles{fsUnderline});
    Canvas->GetFont()->SetColor(anchor);
  }
  UINT format = 0;
  // Text is drawn on one line unless wrapping is on or a multiline cell holds more than one line.
  // Single-line text is cut at its first CR.
  if ((!multilineCells_ || LineCount(text, true) == 1) && !wordWrap_) {
    size_t cr = text.find('\r');
    if (cr != AnsiString::npos) text.resize(cr);
    format = DT_SINGLELINE | (enhTextSize_ ? DT_END_ELLIPSIS : 0);
  } else {
    format = DT_EDITCONTROL;
  }
  format |= DT_NOPREFIX | DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK | DT_EDITCONTROL : 0);
  format |= hflag | vflag;
  if (UseRightToLeftReading()) format |= DT_RTLREADING;
  if (ha == taLeftJustify)
    tr.Right -= sortRoom;
  else
    tr.Left += sortRoom;
  Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  // With a graphic beside it, the text's width is measured first so the graphic can be placed next
  // to it.
  if (graphic.Graphic) {
    RECT m = tr;
    DrawTextA(dc, text.c_str(), int(text.size()), &m, format | DT_CALCRECT);
    graphicPaint_.TextWidth = int32_t(m.Right - m.Left) + 2;
  }
  int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT r = tr;
  DrawTextA(dc, text.c_str(), int(text.size()), &r, format);
  SetBkMode(dc, oldMode);
  if (link) Canvas->GetFont()->SetStyle(style);
  int32_t errFrom = 0, errLen = 0;
  GetCellErrorRange(col, ARow, errFrom, errLen);
  // The error range is underlined on the drawn text.
  if (errLen > 0) DrawErrorUnderline(Canvas, text, errLen, errFrom, Canvas->TextHeight("hg"), tr);
  if (sortMark) {
    const bool graphicLeft = graphic.Graphic && (graphic.HAlign == haLeft ||
                                                 (graphic.HAlign == haBeforeText && ha == taLeftJustify));
    DrawPlainSortGlyph(Canvas, col, ARect, ha, va, Canvas->TextWidth(text), graphicLeft ? graphic.Width : 0);
  }
}

// The background picture shows in cells painted in their own colours, not the selection's.
void TAdvStringGrid::DrawBackGround(TCanvas* Canvas, int32_t ACol, int32_t ARow, TRect ARect,
                                    TGridDrawState AState) {
  TBitmap* bmp = background_->GetBitmap();
  // bcNormal shows the picture only in non-fixed cells, bcFixed only in fixed ones, and bcAll in
  // both.
  if (bmp->Empty()) return;
  const TBackGroundCells cells = background_->GetCells();
  const bool fixed = AState.Contains(gdFixed);
  if (fixed ? cells == bcNormal : cells == bcFixed) return;
  // While the selection shows, cells painted in its colours get no picture: selected cells without
  // focus, and the focused cell when goDrawFocusSelected is on.
  if (showSelection_ && !((!AState.Contains(gdSelected) || AState.Contains(gdFocused)) &&
                          (!AState.Contains(gdFocused) || !GetOptions().Contains(goDrawFocusSelected))))
    return;
  HDC dc = Canvas->GetHandle();
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // The canvas's clip region is saved and restored. GetClipRgn returns 1 when there is one;
  // otherwise the clip is removed again afterwards.
  const int had = GetClipRgn(dc, saved);
  IntersectClipRect(dc, ARect.Left - 1, ARect.Top - 1, ARect.Right, ARect.Bottom);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  if (background_->GetDisplay() == bdFixed) {
    Canvas->Draw(background_->GetLeft(), background_->GetTop(), bmp);
  } else {
    const int32_t bw = bmp->GetWidth(), bh = bmp->GetHeight();
    const bool fromZero = cells != bcNormal;
    int32_t ox = 0, oy = 0;
    // Tiles are offset by the cell's distance from the first cell the picture covers, so the
    // tiling runs on across cells. With 64-pixel tiles and a cell 100 pixels in, the first tile
    // starts at Left − 1 − 36.
    for (int32_t c = fromZero ? 0 : TBaseGrid::GetFixedCols(); c < ACol; ++c) ox += GetColWidths(c);
    for (int32_t r = fromZero ? 0 : TBaseGrid::GetFixedRows(); r < ARow; ++r) oy += GetRowHeights(r);
    if (bw > 0 && bh > 0)
      for (int32_t y = ARect.Top - 1 - oy % bh; y < ARect.Bottom; y += bh)
        for (int32_t x = ARect.Left - 1 - ox % bw; x < ARect.Right; x += bw) Canvas->Draw(x, y, bmp);
  }
  SetBkMode(dc, oldMode);
  SelectClipRgn(dc, had == 1 ? saved : nullptr);
  DeleteObject(saved);
}

void TAdvStringGrid::DrawCellBorders(TCanvas* Canvas, int32_t ACol, int32_t ARow, TRect ARect) {
  TPen saved;
  saved.Assign(Canvas->GetPen());
  TCellBorders borders;
  // The border event chooses the sides and the common pen. OnGetCellBorderProp can then set each
  // side's pen apart from the others.
  GetCellBorder(ACol, ARow, Canvas->GetPen(), borders);
  TPen left, top, right, bottom;
  for (TPen* p : {&left, &top, &right, &bottom}) p->Assign(Canvas->GetPen());
  OnGetCellBorderProp(this, ARow, ACol, &left, &top, &right, &bottom);
  if (!borders.Empty()) {
    // Lines are drawn inside the rectangle by half the pen width, so a 3-pixel border moves in by
    // 2 and stays in the cell. The canvas pen is put back at the end.
    const int32_t in = (Canvas->GetPen()->GetWidth() + 1) / 2;
    InflateRect(&ARect, -in, -in);
    auto line = [&](TPen* pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
      Canvas->GetPen()->Assign(pen);
      Canvas->MoveTo(x1, y1);
      Canvas->LineTo(x2, y2);
    };
    if (borders.Contains(cbLeft)) line(&left, ARect.Left, ARect.Top, ARect.Left, ARect.Bottom);
    if (borders.Contains(cbRight)) line(&right, ARect.Right - 1, ARect.Top, ARect.Right - 1, ARect.Bottom);
    if (borders.Contains(cbTop)) line(&top, ARect.Left, ARect.Top, ARect.Right, ARect.Top);
    if (borders.Contains(cbBottom))
      line(&bottom, ARect.Left, ARect.Bottom - 1, ARect.Right, ARect.Bottom - 1);
  }
  Canvas->GetPen()->Assign(&saved);
}

void TAdvStringGrid::DrawFixedLook(TCanvas* Canvas, int32_t ACol, int32_t ARow, TRect R) {
  // Only fixed cells get the fixed look.
  if (!CellIsFixed(ACol, ARow) && ACol >= GetFixedCols() && ARow >= GetFixedRows()) return;
  const TGridOptions opts = GetOptions();
  TPen* pen = Canvas->GetPen();
  pen->SetWidth(1);
  // The dark edge is HalveColor of the fixed colour.
  const TColor dark = HalveColor(GetFixedColor());
  auto line = [&](TColor c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    pen->SetColor(c);
    Canvas->MoveTo(x1, y1);
    Canvas->LineTo(x2, y2);
  };
  auto soft = [&](bool horz, bool vert) {
    if (horz) {
      line(dark, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
      line(clWhite, R.Left, R.Top, R.Right, R.Top);
      line(clWhite, R.Left, R.Top, R.Left, R.Bottom);
    }
    if (vert) {
      line(dark, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
      line(clWhite, R.Right, R.Top, R.Right, R.Bottom);
    }
  };
  // Soft and ZKV looks draw a white top and left edge with a dark bottom edge, and Soft also draws
  // a right edge. Classic draws raised edges with black right and bottom lines. Flat grids draw
  // lines only around the fixed right columns, outside the cell, and not with the Classic look.
  if (!flat_) {
    switch (look_) {
      case glSoft:
        soft(opts.Contains(goFixedHorzLine), opts.Contains(goFixedVertLine));
        break;
      case glClassic: {
        RECT e = R;
        DrawEdge(Canvas->GetHandle(), &e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
        e = R;
        DrawEdge(Canvas->GetHandle(), &e, BDR_RAISEDINNER | BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
        line(clBlack, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
        line(clBlack, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
        break;
      }
      case glZKV:
        line(dark, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
        line(clWhite, R.Left, R.Top, R.Right, R.Top);
        line(clWhite, R.Left, R.Top, R.Left, R.Bottom);
        break;
      default:
        break;
    }
  } else if (look_ != glClassic && fixedRightCols_ > 0 && ACol >= GetColCount() - fixedRightCols_) {
    if (opts.Contains(goFixedHorzLine)) {
      line(clBlack, R.Left, R.Top - 1, R.Right, R.Top - 1);
      line(clBlack, R.Left, R.Bottom + 1, R.Right, R.Bottom + 1);
    }
    if (opts.Contains(goFixedVertLine)) {
      line(clBlack, R.Left - 1, R.Top, R.Left - 1, R.Bottom);
      line(clBlack, R.Right + 1, R.Top, R.Right + 1, R.Bottom);
    }
  }
}

void TAdvStringGrid::Paint() {
  TCanvas* c = GetCanvas();
  c->GetPen()->SetStyle(psSolid);
  TBaseGrid::Paint();
  // While editing, the current cell's frame is redrawn in the gridline colour, or in the
  // background colour when no gridlines show.
  if (IsEditing()) {
    const TGridOptions opts = GetOptions();
    const bool noLines = GetGridLineWidth() < 1 || (!opts.Contains(goHorzLine) && !opts.Contains(goVertLine));
    c->GetPen()->SetColor(noLines ? GetColor() : GetGridLineColor());
    c->Rectangle(MergedCellRect(GetCol(), GetRow()));
  }
  c->GetPen()->SetColor(clBlack);
}

void TAdvStringGrid::PaintBorder() {
  // Only the Soft and ZKV looks with a single border, and not flat, get this frame: a grey inner
  // frame and an outer frame in the parent's colour, drawn on the whole window's device context.
  if (!HandleAllocated() || !(look_ == glSoft || look_ == glZKV) || GetBorderStyle() != bsSingle || flat_)
    return;
  HDC dc = GetWindowDC(GetHandle());
  if (!dc) return;
  RECT wr;
  GetWindowRect(GetHandle(), &wr);
  const int32_t w = wr.Right - wr.Left, h = wr.Bottom - wr.Top;
  HBRUSH grey = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
  RECT inner{1, 1, w - 1, h - 1};
  FrameRect(dc, &inner, grey);
  DeleteObject(grey);
  if (GetParent()) {
    HBRUSH outer = CreateSolidBrush(COLORREF(ColorToRGB(GetParent()->GetBrush()->GetColor())));
    RECT all{0, 0, w, h};
    FrameRect(dc, &all, outer);
    DeleteObject(outer);
  }
  ReleaseDC(GetHandle(), dc);
}

void TAdvStringGrid::RepaintRange(const TGridRect& R) {
  // Negative corners, such as BackGroundCells' {-1, -1, -1, -1}, do nothing. A corner with an
  // empty cell rectangle repaints the whole grid; otherwise the union of the two corners' merged
  // rectangles is repainted.
  if (R.Left < 0 || R.Top < 0 || R.Right < 0 || R.Bottom < 0 || !HandleAllocated()) return;
  TRect a = MergedCellRect(R.Left, R.Top), b = MergedCellRect(R.Right, R.Bottom);
  if (CellRect(R.Left, R.Top).IsEmpty() || CellRect(R.Right, R.Bottom).IsEmpty()) {
    Invalidate();
    return;
  }
  TRect u{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
  InvalidateRect(GetHandle(), &u, TRUE);
}

void TAdvStringGrid::RepaintActiveHeaders(int32_t OldCol, int32_t OldRow, int32_t NewCol, int32_t NewRow) {
  // Repaints the header cells of the old and the new current column and row.
  RepaintCell(OldCol, 0);
  RepaintCell(0, OldRow);
  RepaintCell(NewCol, 0);
  RepaintCell(0, NewRow);
}

// ============================================================================ editing =======

namespace {
// The editor types the grid's own text editor edits; the others have editor controls.
bool IsTextEditorType(TEditorType t) {
  switch (t) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edCapital:
    case edMixedCase:
    case edPassword:
    case edLowerCase:
    case edUpperCase:
      return true;
    default:
      return false;
  }
}
// The high bit of GetKeyState is set while the key is down.
bool Held(int vk) { return (uint16_t(GetKeyState(vk)) & 0x8000) != 0; }
}  // namespace

bool TAdvStringGrid::IsCellEditable(int32_t ACol, int32_t ARow) {
  // Editing counts as on through goEditing, through RangeSelectAndEdit, or through editingMemory_,
  // which records that SelectCell switched goEditing off for a cell that could not be edited. The
  // cell must also be a base cell, OnCanEditCell must agree and the cell must not be fixed.
  if (!GetOptions().Contains(goEditing) && !mouseActions_->RangeSelectAndEdit && !editingMemory_)
    return false;
  if (!IsBaseCell(ACol, ARow)) return false;
  bool can = true, fixed = false;
  CanEditCell(ACol, ARow, can);
  IsFixedCell(ACol, ARow, fixed);
  return can && !fixed;
}

void TAdvStringGrid::Invalidate() {
  // suppressRepaint_ swallows exactly one Invalidate and is cleared by it. SelectCell sets it
  // around SetOptions, so switching goEditing does not repaint the whole grid.
  if (std::exchange(suppressRepaint_, false)) return;
  TBaseGrid::Invalidate();
}

bool TAdvStringGrid::SelectCell(int32_t ACol, int32_t ARow) {
  if (ACol < 0 || ARow < 0) return false;
  const int32_t oldCol = GetCol(), oldRow = GetRow();
  bool allow = true;
  // Any of the three changing events can veto the move through allow. OnCellChanging is skipped
  // while AdvanceCell or ValidateCell navigates, since they ask it themselves.
  if (ARow != oldRow) OnRowChanging(this, oldRow, ARow, allow);
  if (ACol != oldCol) OnColChanging(this, oldCol, ACol, allow);
  if ((ACol != oldCol || ARow != oldRow) && !navigating_)
    OnCellChanging(this, oldRow, oldCol, ARow, ACol, allow);
  if (!allow) return false;
  const TGridRect oldSel = GetSelection();
  const int32_t dc = DisplColToDataCol(ACol);
  AnsiString target = GetCells(dc, ARow);
  const bool editorFocused =
      InplaceEditor() && InplaceEditor()->HandleAllocated() && InplaceEditor()->Focused();
  // goEditing follows OnCanEditCell for the cell about to become current.
  if (!IsCheckOrRadioCell(dc, ARow)) {
    bool can = GetOptions().Contains(goEditing) || editingMemory_;
    CanEditCell(dc, ARow, can);
    if (can) {
      // editingMemory_ is set when goEditing is switched off for a cell that cannot be edited, and
      // cleared when an editable cell takes the current place again.
      editingMemory_ = false;
      if (!GetOptions().Contains(goEditing)) {
        suppressRepaint_ = true;
        BeginCellEdit(ACol, ARow);
        SetOptions(GetOptions() + TGridOptions{goEditing});
        suppressRepaint_ = false;
      }
      // An edit still open is closed before the move, and the target's text is read again because
      // closing it may have stored a new value.
      if (pending_) {
        HideInplaceEdit();
        target = GetCells(dc, ARow);
      }
    } else if (GetOptions().Contains(goEditing)) {
      editingMemory_ = true;
      suppressRepaint_ = true;
      SetOptions(GetOptions() - TGridOptions{goEditing});
      suppressRepaint_ = false;
    }
  }
  bool result;
  // While an edit is pending and its editor does not have the focus, the move waits for
  // ValidateCell to accept the text. Fixed cells are never selected.
  if (!pending_ || editorFocused)
    result = CellIsFixed(ACol, ARow) ? false : TBaseGrid::SelectCell(ACol, ARow);
  else
    result = ValidateCell(InplaceEditor() ? InplaceEditor()->GetText() : GetCurrentCell()) &&
             TBaseGrid::SelectCell(ACol, ARow);
  // The row indicator moves with the current row, so both its old and new cells repaint.
  if (!rowIndicator_->Empty() && GetFixedCols() > 0) {
    RepaintCell(0, oldRow);
    RepaintCell(0, ARow);
  }
  if (activeCellShow_) {
    RepaintActiveHeaders(oldCol, oldRow, ACol, ARow);
    if (oldSel.Left != oldCol && oldSel.Top != oldRow) {
      RepaintCell(oldSel.Left, 0);
      RepaintCell(0, oldSel.Top);
    }
  }
  // The text Escape puts back, taken only when the move succeeded.
  if (result) textBeforeEdit_ = target;
  return result;
}

bool TAdvStringGrid::CanEditShow() {
  // Called when the framework is about to show the editor, and refused while a value is being
  // validated.
  if (validating_) return false;
  bool r = TBaseGrid::CanEditShow();
  if (ComponentState().Contains(csDesigning)) return r;
  const TPoint b = BaseCell(DisplColToDataCol(GetCol()), GetRow());
  // The first call of an edit chooses its editor. Check and radio cells get none; editor types
  // that are not text open their control and keep the text editor hidden; text types start the
  // edit here.
  if (r && !editing_) {
    if (IsCheckOrRadioCell(b.X, b.Y)) return false;
    textBeforeEdit_ = GetCurrentCell();
    editorType_ = edNormal;
    GetCellEditor(b.X, b.Y, editorType_);
    editing_ = true;
    if (!IsTextEditorType(editorType_)) {
      ShowEditorControl(b.X, b.Y);
      return false;
    }
    // The edit is validated against the cell it starts on, whatever cell was recorded before.
    BeginCellEdit(GetCol(), GetRow());
    startChar_ = 0;
  }
  // An editor control is up: the text editor stays hidden.
  if (r && editing_ && !IsTextEditorType(editorType_)) return false;
  // Any accepted showing marks an edit as pending, which SelectCell and RemoveRowsNow look at.
  if (r) pending_ = true;
  return r;
}

TInplaceEdit* TAdvStringGrid::CreateEditor() {
  auto* e = new TAdvInplaceEdit(this);
  // New editors take the grid's length limit, cut to 16 bits.
  e->LengthLimit = int16_t(maxEditLength_);
  return e;
}

void TAdvStringGrid::SetEditLink(TEditLink* Value) {
  // Moves the free notification to the new link, so Notification clears editLink_ if the link is
  // freed.
  if (editLink_) editLink_->RemoveFreeNotification(this);
  editLink_ = Value;
  if (Value) Value->FreeNotification(this);
}

// edCustom cells are edited by the edit link, the other types by the grid's own controls.
void TAdvStringGrid::ShowEditorControl(int32_t ACol, int32_t ARow) {
  if (editorType_ != edCustom) return ShowBuiltInEditor(ACol, ARow);
  // Without a link, an edCustom cell ends its edit at once and nothing opens.
  if (!editLink_) {
    editing_ = false;
    pending_ = false;
    startChar_ = 0;
    return;
  }
  pending_ = true;
  editing_ = true;
  linkCancelled_ = false;
  TRect rect = MergedCellRect(ACol, ARow);
  TBrush brush;
  TFont font;
  GetEditorCellColors(DataColToDisplCol(ACol), ARow, brush, font);
  SetGridState(gsNormal);
  TEditLink* link = editLink_;
  link->grid_ = this;
  link->editCol_ = ACol;
  link->editRow_ = ARow;
  // A popup link gets its own borderless form at the cell's screen position, as wide as the cell
  // with AutoPopupWidth. The edit control then sits at the popup's origin, and deactivating the
  // form goes to PopupDeactivate.
  if (link->EditStyle == esPopup) {
    if (link->AutoPopupWidth) link->PopupWidth = rect.Width();
    TPoint at = ClientToScreen({rect.Left, rect.Top});
    link->popup_ = TCustomForm::CreateNew<TForm>(Application);
    link->popup_->SetBorderStyle(bsNone);
    link->popup_->SetBounds(at.X, at.Y, link->PopupWidth, link->PopupHeight);
    link->popup_->OnDeactivate = TNotifyEvent(link, &TEditLink::PopupDeactivate);
    link->popup_->Show();
    link->CreateEditControl(link->popup_);
    rect = TRect{0, 0, link->PopupWidth, link->PopupHeight};
  } else {
    link->CreateEditControl(this);
  }
  link->SetRect(rect);
  link->SetVisible(true);
  link->SetCellProps(brush.GetColor(), &font);
  link->SetProperties();
  // The handler sees the link after the grid's own settings and before the value goes in, so it
  // can adjust either.
  OnGetEditorProp(this, ACol, ARow, link);
  link->SetEditorValue(GetEditText(DataColToDisplCol(ACol), ARow));
  link->SetFocus(true);
  // The character that started the edit is sent on to the new control, so the first key is not
  // lost.
  if (startChar_ && link->GetEditControl() && link->GetEditControl()->HandleAllocated())
    PostMessageA(link->GetEditControl()->Handle(), WM_CHAR, WPARAM(startChar_), 0);
  startChar_ = 0;
}

void TAdvStringGrid::HideEditorControl(int32_t ACol, int32_t ARow) {
  // The framework's editor mode ends first: taking the control down hands the focus back to the
  // grid, and with the mode still on the grid would open the control again on the same cell, whose
  // exit then ended the editing a second time.
  HideEditor();
  if (editorType_ == edCustom && editLink_ && editLink_->grid_ == this) {
    TEditLink* link = editLink_;
    // The value goes to the cell the link was opened on.
    const int32_t c = link->editCol_ >= 0 ? link->editCol_ : DisplColToDataCol(ACol);
    const int32_t r = link->editRow_ >= 0 ? link->editRow_ : ARow;
    // linkCancelled_ is consumed here: it is set by Escape, and by PopupDeactivate once it has
    // already stored the value.
    if (!std::exchange(linkCancelled_, false)) {
      AnsiString value;
      link->GetEditorValue(value);
      CommitEditorValue(c, r, value);
    }
    // A popup's control is left as it is; EditKeyDown and PopupDeactivate release the popup form.
    if (link->EditStyle != esPopup) link->SetVisible(false);
  } else if (editorType_ != edCustom) {
    HideBuiltInEditor(ACol, ARow);
  }
  editing_ = false;
  EditingDone();
}

void TAdvStringGrid::CommitEditorValue(int32_t ACol, int32_t ARow, const AnsiString& Value) {
  // ACol is a data column here, while the edit text takes the display column.
  SetEditText(DataColToDisplCol(ACol), ARow, Value);
  SetCells(ACol, ARow, Value);
}

void TAdvStringGrid::RestoreCellText() {
  // Puts back the text the cell had when it became current.
  SetCurrentCell(textBeforeEdit_);
  SetCurrentCell(GetCurrentCell());
}

void TAdvStringGrid::ShowInplaceEdit() {
  if (!IsControlCell(GetCol(), GetRow())) ShowEditor();
}

void TAdvStringGrid::HideInplaceEdit() {
  // An editor control is up until it is taken down, also after its text was validated.
  if (!editing_ && !editorControlActive_) return;
  HideEditor();
  if (!IsTextEditorType(editorType_)) HideEditorControl(GetCol(), GetRow());
  editing_ = false;
  // Selecting the current cell again applies the goEditing rule and the pending-edit check once
  // more.
  SelectCell(GetCol(), GetRow());
}

bool TAdvStringGrid::ValidateCell(const AnsiString& NewText) {
  // Runs once per edit: editing_ is cleared on entry, and validating_ blocks the calls made from
  // here from validating again.
  if (!editing_ || validating_) return true;
  editing_ = false;
  validating_ = true;
  bool valid = true;
  const int32_t c = DisplColToDataCol(editCell_.X), r = editCell_.Y;
  // Only a changed text in a cell inside the grid is validated. The steps run in order: footer
  // update, the checker's correction, OnCellValidate, the checker's error marking, the change
  // notice, then the store.
  if (c >= 0 && r >= 0 && c < GetColCount() && r < GetRowCount() && NewText != oldCellText_) {
    UpdateFooterColumn(c);
    AnsiString value = NewText;
    if (cellChecker_ && cellChecker_->AutoCorrect) value = cellChecker_->Correct(c, r, value);
    OnCellValidate(this, c, r, value, valid);
    if (cellChecker_ && cellChecker_->AutoMarkError) value = cellChecker_->MarkError(c, r, value);
    CellsChanged(TRect{c, r, c, r});
    if (valid) {
      SetCells(c, r, value);
      // The text editor writes its text back when it hides: it must hold what was stored.
      if (value != NewText && IsTextEditorType(editorType_) && InplaceEditor() &&
          InplaceEditor()->GetVisible())
        InplaceEditor()->SetText(value);
    } else {
      HideEditor();
      // A rejected value puts the cell back to the handler's altered value if there is one,
      // otherwise to the old text, and returns the current cell to the edited one.
      SetCells(c, r, value != NewText ? value : oldCellText_);
      if (GetCol() != editCell_.X || GetRow() != r) {
        navigating_ = true;
        MoveColRow(editCell_.X, r, true, true);
        navigating_ = false;
      }
      // validating_ is lowered around ShowInplaceEdit because CanEditShow refuses while it is set,
      // and editing_ is raised so the editor reopens as the same edit.
      validating_ = false;
      editing_ = true;
      ShowInplaceEdit();
      validating_ = true;
    }
    // The stored text becomes the baseline for the next comparison.
    oldCellText_ = GetCells(c, r);
  }
  // The next edit is recorded on whatever cell is current now.
  BeginCellEdit(GetCol(), GetRow());
  validating_ = false;
  return valid;
}

AnsiString TAdvStringGrid::GetEditText(int32_t ACol, int32_t ARow) {
  const int32_t dc = DisplColToDataCol(ACol);
  if (auto* e = dynamic_cast<TAdvInplaceEdit*>(InplaceEditor())) {
    TAlignment ha;
    TVAlignment va;
    CellAlignment(dc, ARow, ha, va);
    // The editor's VAlign flag is set for right-justified cells before the framework takes the
    // text.
    e->VAlign = ha == taRightJustify;
  }
  return TBaseGrid::GetEditText(dc, ARow);
}

void TAdvStringGrid::SetEditText(int32_t ACol, int32_t ARow, const AnsiString& Value) {
  // The framework stores the text in the data column.
  TBaseGrid::SetEditText(DisplColToDataCol(ACol), ARow, Value);
}

void TAdvStringGrid::KeyPress(char& Key) {
  // Escape in an edit restores the text the cell had when it became current, and is swallowed.
  if (Key == 0x1B) {
    // Escape never reaches OnKeyPress.
    if (GetOptions().Contains(goEditing) && editing_) RestoreCellText();
    Key = 0;
    return;
  }
  if (Key == '\r') {
    // Enter advances when the grid itself lacks the focus (the key came from the editor) or the
    // cell holds a control; a control cell keeps the key away from the framework.
    const bool gridFocused = HandleAllocated() && ::GetFocus() == GetHandle();
    const bool control = IsControlCell(GetCol(), GetRow());
    if (!gridFocused || control) AdvanceCell(GetCol(), GetRow(), true, false, false);
    if (control) return;
  }
  // Typing while not editing jumps to the first row whose text in the search column starts with
  // the typed text, compared case-insensitively. In incremental mode the text builds up and
  // backspace removes the last letter; otherwise each key starts over.
  if (!GetOptions().Contains(goEditing) && navigation_->AutoGotoWhenSorted && Key) {
    if (!navigation_->AutoGotoIncremental)
      typeAhead_ = AnsiString(1, Key);
    else if (Key == '\b') {
      if (!typeAhead_.empty()) typeAhead_.pop_back();
    } else {
      typeAhead_ += Key;
    }
    int32_t found = LookupRowByPrefix(UpperCase(typeAhead_));
    if (found >= 0) SetRow(found);
  }
  TBaseGrid::KeyPress(Key);
}

int32_t TAdvStringGrid::LookupRowByPrefix(const AnsiString& Text) {
  // A grid of fewer than two rows has no row to find.
  if (GetRowCount() < 2) return -1;
  // The search column is the sorted one; sorting is not part of this grid yet, so column 1, and
  // never a column the grid does not have.
  const int32_t col = std::min(1, GetColCount() - 1);
  for (int32_t r = TBaseGrid::GetFixedRows(); r < GetRowCount(); ++r)
    if (UpperCase(GetCells(col, r).substr(0, Text.size())) == Text) return r;
  return -1;
}

void TAdvStringGrid::KeyUp(WORD& Key, TShiftState Shift) {
  if (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_LEFT || Key == VK_RIGHT ||
      Key == VK_UP || Key == VK_DOWN || Key == VK_INSERT || Key == VK_DELETE)
    typeAhead_.clear();
  TBaseGrid::KeyUp(Key, Shift);
  const bool arrow = Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
  // With AlwaysEdit, moving by arrows or Tab opens the editor on the new cell.
  if (navigation_->AlwaysEdit && (arrow || (Key == VK_TAB && GetOptions().Contains(goTabs))))
    ShowInplaceEdit();
}

// Typing on an editable cell of a grid that edits by RangeSelectAndEdit turns goEditing on and
// clicks into the cell, which opens the editor; the framework then hands it the character.
void TAdvStringGrid::HandleChar(TMessage& Message) {
  // The character as typed, a UTF-16 unit: cutting it to a byte would turn a letter the code
  // page lacks (or the page's own euro sign) into another one.
  auto unit = char16_t(Message.WParam);
  const bool control = IsControlCell(GetCol(), GetRow());
  if (mouseActions_->RangeSelectAndEdit && !control && IsCellEditable(GetDataCol(), GetRow())) {
    SetOptions(GetOptions() + TGridOptions{goEditing});
    // An editor control opened by the click gets the character too.
    if (unit == u'\b' || unit >= 32) startChar_ = unit;
    TRect r = MergedCellRect(GetCol(), GetRow());
    // The click goes just inside the cell's top-left corner, so it lands on this cell even when it
    // is merged.
    MouseDown(mbLeft, {}, r.Left + 2, r.Top + 2);
    TBaseGrid::Dispatch(Message);
    return;
  }
  // With ExcelStyleDecimalSeparator, a '.' whose LParam has bit 22 set becomes the locale's
  // decimal separator.
  if (ExcelStyleDecimalSeparator && unit == u'.' && (Message.LParam & (1 << 22)))
    unit = AnsiCharToWide(FormatSettings.DecimalSeparator);
  // Control cells take no characters except Enter.
  if (control && unit != u'\r') unit = 0;
  Message.WParam = WPARAM(unit);
  // With editing on, a printable character or backspace opens the editor with that character, and
  // is kept for an editor control; a control cell keeps it only for that.
  if (GetOptions().Contains(goEditing) && (unit == u'\b' || unit >= 32)) {
    startChar_ = unit;
    if (control) return;
    ShowEditorChar(unit);
    return;
  }
  TBaseGrid::Dispatch(Message);
}

void TAdvStringGrid::HandleKeyDown(TMessage& Message) {
  WORD key = WORD(Message.WParam);
  // The modifiers, the left column and the selection are taken before the framework moves
  // anything, for the steps that follow it.
  const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT), alt = Held(VK_MENU);
  const int32_t leftCol = GetLeftCol();
  const TGridRect sel = GetSelection();
  const int32_t dc = GetDataCol(), row = GetRow();
  // Space on a check or radio cell toggles or cycles it when editing is allowed, then reports the
  // new state through the click events.
  if (key == VK_SPACE && IsCheckOrRadioCell(dc, row)) {
    bool can = GetOptions().Contains(goEditing) || mouseActions_->RangeSelectAndEdit;
    CanEditCell(dc, row, can);
    if (can) {
      if (IsCheckBoxCell(dc, row)) {
        if (ToggleCheck(dc, row, true)) {
          bool state = false;
          GetCheckBoxState(dc, row, state);
          OnCheckBoxClick(this, dc, row, state);
        }
      } else if (CycleRadio(dc, row, true)) {
        int32_t idx = -1;
        GetRadioIndex(dc, row, idx);
        OnRadioClick(this, dc, row, idx);
      }
      RepaintCell(GetCol(), row);
    }
  }
  const bool rowSelect = GetOptions().Contains(goRowSelect);
  if (key == VK_HOME || key == VK_END) {
    const bool home = key == VK_HOME;
    // heFirstLastRow makes Home and End go to the first row below the fixed rows and the last row
    // above the footers. With whole-row selection they go to the first and last columns instead.
    if (navigation_->HomeEndKey == heFirstLastRow) {
      SetRow(home ? TBaseGrid::GetFixedRows() : GetRowCount() - fixedFooters_ - 1);
      SnapToBaseCell();
      Message.Result = 0;
      return;
    }
    if (rowSelect) {
      SetCol(home ? TBaseGrid::GetFixedCols() : GetColCount() - 1);
      SnapToBaseCell();
      SetLeftCol(home ? TBaseGrid::GetFixedCols() : GetColCount() - GetVisibleColCount());
      Message.Result = 0;
      return;
    }
  }
  // Tab moves by TabStep only with goTabs; otherwise the framework gets it.
  if (key == VK_TAB && GetOptions().Contains(goTabs)) {
    TabStep(shift);
    return;
  }
  TBaseGrid::Dispatch(Message);
  // With KeepHorizScroll, vertical moves in whole-row selection put the horizontal scroll back,
  // under a silent lock so nothing repaints in between.
  if ((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && rowSelect &&
      navigation_->KeepHorizScroll) {
    LockUpdateSilent();
    SetLeftCol(leftCol);
    ResetUpdateLock();
  }
  // A moved selection repaints the whole grid, so the rectangle's old edges disappear.
  if (SelectionRectangle && !(GetSelection() == sel)) Invalidate();
  if (navigation_->AllowClipboardShortCuts && ClipboardShortCut(key, ctrl, shift)) return;
  if (key == VK_INSERT && navigation_->AllowInsertRow && !ctrl && !shift && !alt) {
    bool can = true;
    OnCanInsertRow(this, GetRow(), can);
    if (!can) return;
    if (navigation_->InsertPosition == pInsertAfter) {
      // A grid holding only its fixed header row under FixedRowAlways gets the new row after the
      // header.
      if (FixedRowAlways && GetRowCount() <= TBaseGrid::GetFixedRows() + 1 && GetRowCount() == 1) {
        AutoInsertRow(GetRow());
        SetRow(1);
      } else {
        AutoInsertRow(GetRow() + 1);
        SetRow(GetRow() + 1);
      }
    } else {
      AutoInsertRow(GetRow());
    }
    UpdateFooterAll();
    return;
  }
  // Ctrl+A is handled apart; every other key may update the disjunct marks. In whole-row range
  // selection, Ctrl+A selects all cells outside the fixed rows, columns and footers.
  if (!(ctrl && key == 'A')) {
    const bool moveKey = key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME ||
                         key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    if (moveKey && mouseActions_->DisjunctRowSelect) {
      // Without Shift or Ctrl, a move clears the marks. Shift marks exactly the rows of the new
      // selection; otherwise the new current row is marked, and Ctrl keeps the others.
      if (!shift && !ctrl) ClearRowSelect();
      TGridRect now = GetSelection();
      if (shift)
        for (int32_t r = TBaseGrid::GetFixedRows(); r < GetRowCount(); ++r)
          SetRowSelect(r, r >= now.Top && r <= now.Bottom);
      else
        SetRowSelect(GetRow(), true);
    }
    if (moveKey && mouseActions_->DisjunctColSelect) {
      if (!shift && !ctrl) ClearColSelect();
      TGridRect now = GetSelection();
      if (shift)
        for (int32_t c = TBaseGrid::GetFixedCols(); c < GetColCount(); ++c)
          SetColSelect(c, c >= now.Left && c <= now.Right);
      else
        SetColSelect(GetCol(), true);
    }
    if (key == VK_SPACE && mouseActions_->DisjunctRowSelect) SetRowSelect(GetRow(), !GetRowSelect(GetRow()));
    if (key == VK_SPACE && mouseActions_->DisjunctColSelect) SetColSelect(GetCol(), !GetColSelect(GetCol()));
    // Delete removes a row only while data rows remain between the fixed rows and the footers.
    if (key == VK_DELETE && navigation_->AllowDeleteRow && !alt &&
        GetRowCount() - TBaseGrid::GetFixedRows() - fixedFooters_ > 0) {
      bool can = true;
      OnCanDeleteRow(this, GetRow(), can);
      if (can) {
        AutoDeleteRow(GetRow());
        UpdateFooterAll();
      }
    }
  } else if (rowSelect && GetOptions().Contains(goRangeSelect)) {
    SetSelection({TBaseGrid::GetFixedCols(), TBaseGrid::GetFixedRows(), GetColCount() - fixedRightCols_ - 1,
                  GetRowCount() - fixedFooters_ - 1});
  }
}

// One step of the advance from (ACol, ARow); cells that may not be edited are stepped over, at most
// once round the grid (then the current cell stays).
void TAdvStringGrid::AdvanceCell(int32_t ACol, int32_t ARow, bool Forward, bool ShowEditor, bool Force) {
  // Enter advances only with AdvanceOnEnter, unless the caller forces it.
  if (!navigation_->AdvanceOnEnter && !Force) return;
  if (mouseActions_->RangeSelectAndEdit && !GetOptions().Contains(goEditing))
    SetOptions(GetOptions() + TGridOptions{goEditing});
  startChar_ = 0;
  const int32_t fixedCols = TBaseGrid::GetFixedCols(), fixedRows = TBaseGrid::GetFixedRows();
  int32_t c = ACol, r = ARow;
  // The walk takes at most one step per cell and one more, so a grid without any editable cell
  // cannot loop forever.
  int32_t budget = GetColCount() * GetRowCount() + 1;
  for (;;) {
    const int32_t lastScroll = GetColCount() - fixedRightCols_;
    const int32_t lastData = GetRowCount() - fixedFooters_ - 1;
    const TPoint span = CellSpan(c, r);
    int32_t tc = c, tr = r;
    // Forward across rows: the next column after the cell's span. At the end of a row it goes to
    // the first column of the next row; at the last data row it inserts a row with AdvanceInsert
    // when OnCanAddRow allows, and otherwise wraps to the first cell.
    if (Forward && navigation_->AdvanceDirection == adLeftRight) {
      const int32_t next = c + span.X + 1;
      if (next >= lastScroll) {
        if (r < lastData) {
          tc = fixedCols;
          tr = r + 1;
        } else if (navigation_->AdvanceInsert) {
          bool can = true;
          OnCanAddRow(this, can);
          if (can) {
            InsertRows(lastData + 1, 1);
            OnAutoAddRow(this, lastData + 1);
            tc = fixedCols;
            tr = r + 1;
          }
        } else {
          tc = fixedCols;
          tr = fixedRows;
        }
      } else {
        tc = next;
      }
    } else if (Forward) {
      const int32_t next = c + span.X + 1;
      if (r + span.Y >= lastData) {
        if (c < lastScroll - 1) {
          tc = next >= GetColCount() ? fixedCols : next;
          tr = fixedRows;
        } else if (navigation_->AdvanceInsert) {
          SetColCount(GetColCount() + 1);
          tc = next;
          tr = fixedRows;
          OnAutoInsertCol(this, GetColCount() - fixedRightCols_ - 1);
        } else {
          tc = fixedCols;
          tr = fixedRows;
        }
        Invalidate();
      } else {
        tr = r + span.Y + 1;
      }
    } else if (navigation_->AdvanceDirection == adLeftRight) {
      if (c > fixedCols) {
        tc = c - 1;
      } else {
        tc = lastScroll - 1;
        tr = r > fixedRows ? r - 1 : lastData;
      }
    } else {
      if (r > fixedRows) {
        tr = r - 1;
      } else {
        tr = lastData;
        tc = c > fixedCols ? c - 1 : lastScroll - 1;
      }
    }
    // Merged targets resolve to their base cell.
    TPoint b = BaseCell(tc, tr);
    tc = b.X;
    tr = b.Y;
    if (IsCellEditable(DisplColToDataCol(tc), tr)) {
      c = tc;
      r = tr;
      break;
    }
    // A step that leads nowhere, where the target equals the current cell, or an exhausted budget
    // leaves the current cell as it was.
    if (--budget <= 0 || (tc == c && tr == r)) return;
    c = tc;
    r = tr;
  }
  const int32_t oldCol = GetCol(), oldRow = GetRow();
  bool allow = true;
  // The move is asked about once here. navigating_ stops SelectCell from asking OnCellChanging
  // again, and a refusal re-selects the old cell.
  OnCellChanging(this, oldRow, oldCol, r, c, allow);
  navigating_ = true;
  if (allow && (c != oldCol || r != oldRow))
    FocusCell(c, r, true);
  else if (!allow)
    SelectCell(oldCol, oldRow);
  navigating_ = false;
  if (allow && (ShowEditor || IsControlCell(c, r))) this->ShowEditor();
  // Onto a check box or radio cell from another kind of cell: a click there, as the mouse would.
  if (allow && IsControlCell(c, r)) {
    navigating_ = true;
    FocusCell(oldCol, oldRow, true);
    FocusCell(c, r, true);
    navigating_ = false;
    if (!IsControlCell(oldCol, oldRow)) {
      const TRect m = MergedCellRect(c, r);
      MouseDown(mbLeft, {}, m.Left + 2, m.Top + 2);
      MouseUp(mbLeft, {}, m.Left + 2, m.Top + 2);
      if (navigation_->AdvanceDirection == adTopBottom) HideEditor();
    }
    bool again = true;
    // The event fires again after the simulated click, with the cell that is now current.
    OnCellChanging(this, oldRow, oldCol, GetRow(), GetCol(), again);
  }
}

void TAdvStringGrid::TabStep(bool Backward) {
  // The same walk as AdvanceCell by TabAdvanceDirection, but without skipping cells that cannot be
  // edited, inserting, or asking events. atEnd marks a forward wrap past the last cell.
  const int32_t fixedCols = TBaseGrid::GetFixedCols(), fixedRows = TBaseGrid::GetFixedRows();
  const int32_t lastScroll = GetColCount() - fixedRightCols_, lastData = GetRowCount() - fixedFooters_ - 1;
  const TPoint span = CellSpan(GetCol(), GetRow());
  int32_t c = GetCol(), r = GetRow();
  bool atEnd = false;
  const bool across = navigation_->TabAdvanceDirection == adLeftRight;
  if (!Backward) {
    if (across) {
      if (c + span.X + 1 < lastScroll) {
        c += span.X + 1;
      } else {
        c = fixedCols;
        if (r < lastData) {
          ++r;
        } else {
          r = fixedRows;
          atEnd = true;
        }
      }
    } else if (r + span.Y + 1 <= lastData) {
      r += span.Y + 1;
    } else {
      r = fixedRows;
      if (c < lastScroll - 1) {
        ++c;
      } else {
        c = fixedCols;
        atEnd = true;
      }
    }
  } else if (across) {
    if (c > fixedCols) {
      --c;
    } else {
      c = lastScroll - 1;
      r = r > fixedRows ? r - 1 : lastData;
    }
  } else if (r > fixedRows) {
    --r;
  } else {
    r = lastData;
    c = c > fixedCols ? c - 1 : lastScroll - 1;
  }
  FocusCell(c, r, true);
  // With TabToNextAtEnd, wrapping posts a Tab to the parent, so the focus can move on from the
  // grid.
  if (atEnd && navigation_->TabToNextAtEnd && GetParent())
    PostMessageA(GetParent()->Handle(), WM_KEYDOWN, VK_TAB, 0);
  if (navigation_->AlwaysEdit && CanFocus()) SetFocus();
}

void TAdvStringGrid::EditorKeyExit(WORD Key, TShiftState Shift) {
  // The edit ends first. Keys that move are then handled by the grid as if pressed there.
  HideInplaceEdit();
  if (Key == VK_TAB || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)
    KeyDown(Key, Shift);
  // AlwaysEdit is held off while the focus returns and the cell advances, then put back as it was.
  const bool always = std::exchange(navigation_->AlwaysEdit, false);
  if (CanFocus()) SetFocus();
  if (Key == VK_RETURN) AdvanceCell(GetCol(), GetRow(), true, true, false);
  navigation_->AlwaysEdit = always;
}

AnsiString TAdvStringGrid::GetCellForCopy(int32_t ACol, int32_t ARow) {
  // CopyDisplayText copies the shown text rather than the raw stored one. An empty check box
  // copies its check-true or check-false text.
  AnsiString s = CopyDisplayText ? GetCells(ACol, ARow) : GetRawCells(ACol, ARow);
  if (s.empty() && GetCellType(ACol, ARow) == ctCheckBox) {
    bool state = false;
    GetCheckBoxState(ACol, ARow, state);
    state ? GetCheckTrue(ACol, ARow, s) : GetCheckFalse(ACol, ARow, s);
  }
  return s;
}

AnsiString TAdvStringGrid::EllipsClick(const AnsiString& S) {
  // The handler receives and may change the current cell's text; the result is returned.
  AnsiString s = S;
  OnEllipsClick(this, GetDataCol(), GetRow(), s);
  return s;
}

TColor TAdvStringGrid::GetCellBrushColor(int32_t ACol, int32_t ARow) const {
  // clNone when the cell has no properties.
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetBrushColor() : clNone;
}

TControl* TAdvStringGrid::GetCellControl(int32_t ACol, int32_t ARow) const {
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->Control : nullptr;
}

void TAdvStringGrid::AutoInsertRow(int32_t ARow) {
  InsertRows(ARow, 1);
  OnAutoInsertRow(this, ARow);
}

void TAdvStringGrid::AutoDeleteRow(int32_t ARow) {
  // The last data row is emptied instead of removed, unless FixedRowAlways is set, so the grid
  // keeps one data row. The event fires either way.
  if (GetRowCount() - TBaseGrid::GetFixedRows() - fixedFooters_ == 1 && !FixedRowAlways)
    ClearRowRange(ARow, 1);
  else
    DeleteRows(ARow, 1);
  OnAutoDeleteRow(this, ARow);
}

// ============================================================================ edit link ======

const TClassInfo& TEditLink::ClassInfo() {
  using L = TEditLink;
  // Each WantKey option keeps its keys inside the edit control. Without it, the key leaves the
  // edit (see EditKeyDown).
  static const TClassInfo info = TClassInfo::Of<L, TComponent>("TEditLink")
                                     .Prop("AutoPopupWidth", &L::AutoPopupWidth)
                                     .Default(false)
                                     .Prop("EditStyle", &L::EditStyle)
                                     .Default(esInplace)
                                     .Prop("PopupWidth", &L::PopupWidth)
                                     .Default(0)
                                     .Prop("PopupHeight", &L::PopupHeight)
                                     .Default(0)
                                     .Prop("WantKeyLeftRight", &L::WantKeyLeftRight)
                                     .Default(false)
                                     .Prop("WantKeyUpDown", &L::WantKeyUpDown)
                                     .Default(false)
                                     .Prop("WantKeyHomeEnd", &L::WantKeyHomeEnd)
                                     .Default(false)
                                     .Prop("WantKeyPriorNext", &L::WantKeyPriorNext)
                                     .Default(false)
                                     .Prop("WantKeyReturn", &L::WantKeyReturn)
                                     .Default(false)
                                     .Prop("WantKeyEscape", &L::WantKeyEscape)
                                     .Default(false);
  return info;
}

TEditLink::~TEditLink() {
  // The popup's handler is cleared, so a deactivation after the link is gone does not call it.
  if (popup_) popup_->OnDeactivate = nullptr;
}

void TEditLink::SetFocus(bool Value) {
  if (Value) {
    if (TWinControl* c = GetEditControl(); c && c->CanFocus()) c->SetFocus();
  } else if (grid_ && grid_->CanFocus()) {
    grid_->SetFocus();
  }
}

void TEditLink::SetRect(TRect R) {
  TWinControl* c = GetEditControl();
  if (!c || !grid_) return;
  // The control is made smaller by the gridline width, so the cell's lines stay visible.
  c->SetBounds(R.Left, R.Top, R.Width() - grid_->GetGridLineWidth(), R.Height() - grid_->GetGridLineWidth());
}

void TEditLink::SetVisible(bool Value) {
  if (TWinControl* c = GetEditControl()) c->SetVisible(Value);
}

void TEditLink::EditKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Keys the link does not want take the focus back to the grid and end the edit.
  if (!grid_) return;
  bool leaves = false;
  switch (Key) {
    case VK_TAB:
      leaves = true;
      break;
    case VK_RETURN:
      leaves = !WantKeyReturn;
      break;
    case VK_ESCAPE:
      leaves = !WantKeyEscape;
      break;
    case VK_PRIOR:
    case VK_NEXT:
      leaves = !WantKeyPriorNext;
      break;
    case VK_END:
      leaves = !WantKeyHomeEnd;
      break;
    case VK_LEFT:
    case VK_RIGHT:
      leaves = !WantKeyLeftRight;
      break;
    case VK_UP:
    case VK_DOWN:
      leaves = !WantKeyUpDown;
      break;
    default:
      break;
  }
  if (!leaves) return;
  TAdvStringGrid* g = grid_;
  // forcedExit_ is raised while the focus moves, so PopupDeactivate, which the move can cause,
  // only stores the value.
  forcedExit_ = true;
  if (g->CanFocus()) g->SetFocus();
  forcedExit_ = false;
  if (Key == VK_ESCAPE) {
    // The cell keeps the text it had: the link's value is not stored over it.
    g->SetCurrentCell(g->textBeforeEdit_);
    g->linkCancelled_ = true;
  }
  g->HideInplaceEdit();
  // Enter advances, backwards with Shift, and is swallowed; Up and Down move in the grid.
  if (Key == VK_RETURN) {
    if (g->navigation_->AdvanceOnEnter)
      g->AdvanceCell(g->GetCol(), g->GetRow(), !Shift.Contains(ssShift), true, false);
    Key = 0;
  } else if (Key == VK_UP || Key == VK_DOWN) {
    g->KeyDown(Key, Shift);
  }
  // A popup form is released once its edit is over.
  if (popup_) {
    popup_->OnDeactivate = nullptr;
    popup_->Release();
    popup_ = nullptr;
  }
}

void TEditLink::PopupDeactivate(TObject*) {
  // Deactivating the popup stores the editor's value.
  if (!grid_) return;
  AnsiString value;
  GetEditorValue(value);
  // During a forced exit, EditKeyDown ends the edit itself; only the value is stored here.
  if (forcedExit_) {
    grid_->CommitEditorValue(grid_->GetDataCol(), grid_->GetRow(), value);
    return;
  }
  grid_->CommitEditorValue(grid_->GetDataCol(), grid_->GetRow(), value);
  // Ends the edit and closes the control. linkCancelled_ keeps HideEditorControl from storing the
  // same value a second time.
  grid_->linkCancelled_ = true;  // stored already
  grid_->HideInplaceEdit();
  if (TWinControl* c = GetEditControl(); c && c->HandleAllocated()) SendMessageA(c->Handle(), WM_CLOSE, 0, 0);
  if (EditStyle == esPopup && popup_) {
    popup_->OnDeactivate = nullptr;
    popup_->Release();
    popup_ = nullptr;
  }
}

// ============================================================================ inplace editor ==

const TClassInfo& TAdvInplaceEdit::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TAdvInplaceEdit, TInplaceEdit>("TAdvInplaceEdit");
  return info;
}

// Null when the editor's grid is not an advanced grid; every override then falls back to the plain
// editor.
TAdvStringGrid* TAdvInplaceEdit::AdvGrid() const { return dynamic_cast<TAdvStringGrid*>(GetGrid()); }

void TAdvInplaceEdit::UpdateContents() {
  TInplaceEdit::UpdateContents();
  TAdvStringGrid* g = AdvGrid();
  if (!g) return;
  TBrush brush;
  TFont font;
  // The editor takes the cell's colours and font, without the selection.
  g->GetEditorCellColors(g->GetCol(), g->GetRow(), brush, font);
  SetColor(brush.GetColor());
  SetFont(&font);
  // A password cell is edited behind the grid's password character.
  SetPasswordChar(g->editorType_ == edPassword ? g->PasswordChar : '\0');
}

void TAdvInplaceEdit::BoundsChanged() {
  if (TAdvStringGrid* g = AdvGrid()) {
    TRect r = g->MergedCellRect(g->GetCol(), g->GetRow());
    // Keeps the editor on the merged cell, one pixel smaller in each direction. The bounds are
    // compared first, so an editor already in place is not moved again.
    if (GetLeft() != r.Left || GetTop() != r.Top || Width() != r.Width() - 1 || Height() != r.Height() - 1)
      SetBounds(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  }
  TInplaceEdit::BoundsChanged();
}

void TAdvInplaceEdit::ShowCellText() {
  TAdvStringGrid* g = AdvGrid();
  if (!g) return;
  // Shows the current cell's text with the caret at its end.
  SetText(g->GetCurrentCell());
  int32_t end = int32_t(EditBuffer().size());
  SetSelRange(end, end, true);
}

void TAdvInplaceEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TAdvStringGrid* g = AdvGrid();
  if (!g) return TInplaceEdit::KeyDown(Key, Shift);
  // Completion is off after backspace and delete, so it does not refill what was just removed.
  lookupAllowed_ = Key != VK_BACK && Key != VK_DELETE;
  // At the text's ends the arrows walk to the previous or next cell.
  if (g->navigation_->CursorWalkEditor && GetSelLength() == 0 && !Shift.Contains(ssShift) &&
      ((Key == VK_LEFT && CaretIndex() == 0) ||
       (Key == VK_RIGHT && CaretIndex() == int32_t(EditBuffer().size())))) {
    // The walk always goes across rows, whatever AdvanceDirection says; the setting is put back
    // afterwards.
    const TAdvanceDirection dir = std::exchange(g->navigation_->AdvanceDirection, adLeftRight);
    const bool forward = Key == VK_RIGHT;
    // The walk happens only when the text is accepted; otherwise the key is swallowed and editing
    // goes on.
    if (g->ValidateCell(GetText())) {
      g->HideInplaceEdit();
      g->AdvanceCell(g->GetCol(), g->GetRow(), forward, true, true);
    }
    g->navigation_->AdvanceDirection = dir;
    Key = 0;
    return;
  }
  const bool lineFeed = g->navigation_->LineFeedOnEnter;
  // Ctrl+Enter grows the row when heights follow typing in multiline cells.
  if (Key == VK_RETURN && Shift.Contains(ssCtrl) && g->sizeWhileTyping_->Height && g->multilineCells_) {
    // The text's lines and one more, for the line the Enter starts.
    g->SizeRowToLines(g->GetRow(), g->MaxLinesInRow(g->GetRow()) + 1, 2 * g->textMargin_.Y + 2);
    g->OnEndRowSize(g, g->GetRow());
  }
  // Tab in an editor with goTabs validates the text, showing the cell's text again when it is
  // refused, ends the edit and steps.
  if (Key == VK_TAB && g->GetOptions().Contains(goTabs)) {
    if (!g->ValidateCell(GetText())) ShowCellText();
    g->HideInplaceEdit();
    g->TabStep(Shift.Contains(ssShift));
    Key = 0;
    return;
  }
  const bool upDown = (Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift);
  const bool enter = Key == VK_RETURN && !lineFeed && !Shift.Contains(ssCtrl);
  // Plain Up and Down, and Enter that is not a line feed, validate before the framework moves.
  if (upDown || enter) {
    if (!g->ValidateCell(GetText())) {
      // Editing goes on in the cell; the Enter that follows as a character is dropped.
      ShowCellText();
      Invalidate();
      dropReturn_ = enter;
      Key = 0;
      return;
    }
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

void TAdvInplaceEdit::KeyUp(WORD& Key, TShiftState Shift) {
  // Arrows neither reach the framework's key-up nor trigger completion here.
  if (Key == VK_LEFT || Key == VK_RIGHT) return;
  TInplaceEdit::KeyUp(Key, Shift);
  CompleteFromLookup();
  TAdvStringGrid* g = AdvGrid();
  if (!g || !GetVisible()) return;
  // The cell already holds the typed text.
  if (g->sizeWhileTyping_->Width) g->AutoSizeCol(g->GetCol(), false);
  if (g->sizeWhileTyping_->Height && g->wordWrap_) {
    g->AutoSizeRowBy(g->GetRow(), false);
    g->OnEndRowSize(g, g->GetRow());
  }
}

// The typed start of a lookup entry completes to the whole entry, the completed part selected.
void TAdvInplaceEdit::CompleteFromLookup() {
  TAdvStringGrid* g = AdvGrid();
  // Runs only with Lookup, after keys that allow it and with nothing selected. The text before the
  // caret must match the start of an entry, case-insensitively unless LookupCaseSensitive is set.
  if (!g || !g->Lookup || !lookupAllowed_ || GetSelLength() != 0) return;
  const AnsiString typed = EditBuffer().substr(0, size_t(CaretIndex()));
  if (typed.empty()) return;
  const bool cs = g->LookupCaseSensitive;
  const AnsiString key = cs ? typed : UpperCase(typed);
  TStrings* items = g->GetLookupItems();
  for (int32_t i = 0; i < items->Count(); ++i) {
    const AnsiString item = items->Strings(i);
    const AnsiString start = item.substr(0, key.size());
    if ((cs ? start : UpperCase(start)) != key) continue;
    // The first matching entry completes the typed text, keeping the typed case and cut to 255
    // characters: "Ber" and the entry "Berlin" give "Berlin", with the added "lin" selected.
    AnsiString text = (typed + item.substr(key.size())).substr(0, 255);
    SetText(text);
    SetSelRange(int32_t(text.size()), int32_t(typed.size()), true);
    return;
  }
}

// Only plain text is pasted, and only what the cell's editor type takes.
void TAdvInplaceEdit::Paste() {
  TAdvStringGrid* g = AdvGrid();
  // Only plain text is pasted.
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  AnsiString value = Clipboard()->GetAsText();
  bool allow = true;
  g->OnClipboardBeforePasteCell(this, g->GetCol(), g->GetRow(), value, allow);
  // The handler may refuse or change the value. A value longer than the limit is refused before
  // the selection is replaced; the resulting text must fit the limit too.
  if (!allow || (LengthLimit > 0 && LengthLimit < int32_t(value.size()))) return;
  const AnsiString text = EditBuffer();
  const int32_t selStart = std::min(CaretIndex(), AnchorIndex()),
                selLen = std::abs(CaretIndex() - AnchorIndex());
  const AnsiString result = text.substr(0, size_t(selStart)) + value + text.substr(size_t(selStart + selLen));
  if (LengthLimit > 0 && int32_t(result.size()) > LengthLimit) return;
  g->OnClipboardPaste(this, allow);
  if (!allow) return;
  AnsiString accepted = result;
  // Numeric editors refuse a result of the wrong kind; case editors convert the whole text.
  switch (g->editorType_) {
    case edNumeric:
      if (NumberKind(result) != 0) return;
      break;
    case edPositiveNumeric:
      // A positive number has no minus sign.
      if (NumberKind(result) != 0 || result.find('-') != AnsiString::npos) return;
      break;
    case edFloat:
      if (NumberKind(result) > 1) return;
      break;
    case edMixedCase:
      accepted = CapitalizeName(result);
      break;
    case edLowerCase:
      accepted = LowerCase(result);
      break;
    case edUpperCase:
      accepted = UpperCase(result);
      break;
    default:
      break;
  }
  SetText(accepted);
  // A pasted selection stays selected; otherwise the caret goes after what was pasted.
  const int32_t end = selStart + int32_t(value.size());
  if (selLen > 0)
    SetSelRange(selStart, end, true);
  else
    SetSelRange(end, end, true);
}

void TAdvInplaceEdit::KeyPress(char& Key) {
  TAdvStringGrid* g = AdvGrid();
  if (!g) return TInplaceEdit::KeyPress(Key);
  // The Enter that follows a refused value is dropped once.
  if (Key == '\r' && std::exchange(dropReturn_, false)) {
    Key = 0;
    return;
  }
  // Every character typed here reaches the grid's OnKeyPress before it is used, so the program
  // filters what goes into a cell; Enter gets there through the framework's editor, and Escape
  // never does.
  if (Key != '\r' && Key != 0x1B) {
    g->KeyPress(Key);
    if (Key == 0) return;
  }
  const AnsiString text = EditBuffer();
  const int32_t selStart = std::min(CaretIndex(), AnchorIndex()),
                selLen = std::abs(CaretIndex() - AnchorIndex());
  // Control keys pass the type filters below.
  const bool control = Key == '\b' || Key == '\t' || Key == '\r' || Key == 0x1B;
  // A full editor with nothing selected takes only backspace, Escape, and Enter when Enter
  // advances.
  if (LengthLimit > 0 && int32_t(text.size()) >= LengthLimit && selLen == 0 &&
      !(Key == '\b' || Key == 0x1B || (Key == '\r' && g->navigation_->AdvanceOnEnter))) {
    Key = 0;
    return;
  }
  auto beep = [&] {
    MessageBeep(0);
    Key = 0;
  };
  const bool digit = Key >= '0' && Key <= '9';
  bool mixed = false;
  switch (g->editorType_) {
    case edNormal:
    case edPassword:
      break;
    case edNumeric:
    case edFloat:
      // Numeric and float editors filter the character against the text and the selection.
      FilterNumberChar(g->editorType_ == edFloat, Key, text, selStart, selLen);
      break;
    case edPositiveNumeric:
      if (!(control || digit)) beep();
      break;
    case edCapital:
    case edUpperCase:
      Key = char(std::toupper(uint8_t(Key)));
      break;
    case edLowerCase:
      Key = char(std::tolower(uint8_t(Key)));
      break;
    case edMixedCase:
      mixed = !control;
      break;
    default:
      Key = 0;
      break;
  }
  if (Key == 0) return;
  // Enter that is not a line feed validates; a refused text shows the cell's text again and
  // editing goes on.
  if (Key == '\r' && !g->navigation_->LineFeedOnEnter && !g->ValidateCell(GetText())) {
    ShowCellText();
    Key = 0;
    return;
  }
  const char typed = Key;
  TInplaceEdit::KeyPress(Key);
  // In mixed case, the whole text is capitalized again after each key, with the caret kept where
  // it was.
  if (mixed && Key) {
    int32_t caret = CaretIndex();
    SetText(CapitalizeName(EditBuffer()));
    SetSelRange(caret, caret, true);
  }
  // A filled mask moves on by itself.
  if (g->navigation_->AdvanceAuto && IsMasked() && typed != '\r' &&
      EditBuffer().find(' ') == AnsiString::npos && CaretIndex() == int32_t(EditBuffer().size())) {
    char enter = '\r';
    g->KeyPress(enter);
  }
}

void TAdvInplaceEdit::Dispatch(TMessage& Message) {
  TAdvStringGrid* g = AdvGrid();
  switch (Message.Msg) {
    case WM_CHAR:
      // The keypad's decimal key gives the locale's separator.
      if (g && g->ExcelStyleDecimalSeparator && Message.WParam == '.' && (Message.LParam & (1 << 22)))
        Message.WParam = WPARAM(uint8_t(FormatSettings.DecimalSeparator));
      break;
    case CM_WANTSPECIALKEY:
      // Tab stays in the editor when goTabs is on, so KeyDown can step.
      if (g && Message.WParam == VK_TAB && g->GetOptions().Contains(goTabs)) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_KILLFOCUS: {
      if (!g) break;
      g->startChar_ = 0;
      // With LookupHistory, every new text the editor leaves with joins the lookup list.
      if (g->LookupHistory && g->GetLookupItems()->IndexOf(GetText()) < 0)
        g->GetLookupItems()->Add(GetText());
      const AnsiString text = GetText();
      TInplaceEdit::Dispatch(Message);
      HWND to = reinterpret_cast<HWND>(Message.WParam);
      // Nothing more happens once the grid is being destroyed.
      if (g->ComponentState().Contains(csDestroying)) return;
      // Losing the focus to anything other than the grid validates the text, ends the edit and
      // re-selects the cell. When the focus goes to the grid, the grid's own keys handle the rest.
      if (!g->HandleAllocated() || to != g->GetHandle()) {
        g->ValidateCell(text);
        g->pending_ = false;
        g->editing_ = false;
        g->SelectCell(g->GetCol(), g->GetRow());
      }
      ShowCellText();
      g->EditingDone();
      return;
    }
    case WM_LBUTTONDBLCLK:
      TInplaceEdit::Dispatch(Message);
      if (g) g->OnDblClickCell(g, g->GetRow(), g->GetCol());
      return;
    case WM_PASTE:
      if (!g) break;
      if (g->CanEditModify()) Paste();
      return;
    case WM_COPY:
    case WM_CUT: {
      if (!g) break;
      bool allow = true;
      (Message.Msg == WM_COPY ? g->OnClipboardCopy : g->OnClipboardCut)(this, allow);
      if (!allow) return;
      break;
    }
    case WM_SETFOCUS:
      TInplaceEdit::Dispatch(Message);
      if (!g) return;
      // Masked editors select their first character with ImproveMaskSel, unless a mouse click
      // placed the caret. Without EditSelectAll, the caret goes to the end instead.
      if (IsMasked() && g->navigation_->ImproveMaskSel && !g->CaretFromMouse) SetSelRange(0, 1, true);
      if (!g->navigation_->EditSelectAll) {
        int32_t end = int32_t(EditBuffer().size());
        SetSelRange(end, end, true);
      }
      // A click that opened the editor puts the caret under the pointer, when the pointer is
      // inside the editor.
      if (std::exchange(g->CaretFromMouse, false)) {
        POINT p;
        GetCursorPos(&p);
        const TPoint at = ScreenToClient(p);
        if (GetClientRect().Contains(at)) {
          const int32_t i = CharFromPos(at);
          SetSelRange(i, i, true);
        }
      }
      return;
    default:
      break;
  }
  TInplaceEdit::Dispatch(Message);
}

// ============================================================================ scrolling and
// column sizes

namespace {
// Thrown by StretchColumn for an index outside -1..ColCount-1.
constexpr const char* SStretchRange = "Stretch column index out of range";
// The flat scroll bars' properties and modes.
constexpr UINT kFlatVStyle = 0x100, kFlatHStyle = 0x200, kFlatVBackColor = 0x40, kFlatHBackColor = 0x80,
               kFlatVWidth = 0x8, kFlatHHeight = 0x4;
constexpr intptr_t kFlatModes[] = {0, 2, 1};  // ssNormal regular, ssFlat flat, ssEncarta encarta

// Calls the common controls library's function Name when the library and the function exist.
template <class R, class... A>
bool CallFlatScrollBars(const char* Name, A... Args) {
  // The library is loaded and freed for every call. The result is false when the function is
  // missing, so callers know whether flat bars are set up.
  HMODULE lib = LoadLibraryA("comctl32.dll");
  if (!lib) return false;
  FARPROC f = GetProcAddress(lib, Name);
  if (f) reinterpret_cast<R (*)(A...)>(reinterpret_cast<void (*)()>(f))(Args...);
  FreeLibrary(lib);
  return f != nullptr;
}
}  // namespace

void TAdvStringGrid::InitFlatScrollBars() {
  // flatScrollBars_ is set only when the library initialized the window.
  if (HandleAllocated() && CallFlatScrollBars<BOOL, HWND>("InitializeFlatSB", GetHandle()))
    flatScrollBars_ = true;
}

void TAdvStringGrid::DoneFlatScrollBars() {
  // Flat bars are off afterwards, even when the window had none.
  if (HandleAllocated()) CallFlatScrollBars<HRESULT, HWND>("UninitializeFlatSB", GetHandle());
  flatScrollBars_ = false;
}

void TAdvStringGrid::SetFlatProp(UINT Index, intptr_t Value) {
  // Does nothing until flat bars are set up and the window exists.
  if (flatScrollBars_ && HandleAllocated())
    CallFlatScrollBars<BOOL, HWND, UINT, intptr_t, BOOL>("FlatSB_SetScrollProp", GetHandle(), Index, Value,
                                                         TRUE);
}

void TAdvStringGrid::ApplyScrollStyle() {
  // The mode is looked up from scrollType_ for both bars.
  SetFlatProp(kFlatVStyle, kFlatModes[scrollType_]);
  SetFlatProp(kFlatHStyle, kFlatModes[scrollType_]);
}

void TAdvStringGrid::ApplyScrollLook() {
  ApplyScrollStyle();
  SetScrollColor(scrollColor_);
  SetScrollWidth(scrollWidth_);
}

void TAdvStringGrid::ShowFlatBar(bool Vert) {
  if (!flatScrollBars_ || !HandleAllocated()) return;
  // A bar shows only when not every row or column fits: 10 visible rows plus 1 fixed in a 30-row
  // grid need the vertical bar.
  const bool needed = Vert ? GetVisibleRowCount() + TBaseGrid::GetFixedRows() < GetRowCount()
                           : GetVisibleColCount() + TBaseGrid::GetFixedCols() < GetColCount();
  CallFlatScrollBars<BOOL, HWND, int, BOOL>("FlatSB_ShowScrollBar", GetHandle(), Vert ? SB_VERT : SB_HORZ,
                                            BOOL(needed));
  if (needed) UpdateThumb(Vert);
}

void TAdvStringGrid::UpdateScrollBars() {
  ApplyScrollLook();
  ShowFlatBar(true);
  ShowFlatBar(false);
}

// A proportional thumb runs on a scale of 0..127 whose page is the share of the cells in view.
void TAdvStringGrid::UpdateThumb(bool Vert) {
  // Only bars that exist and are flat are updated.
  if (!flatScrollBars_ || !HandleAllocated() || !HasScrollBar(Vert)) return;
  const int bar = Vert ? SB_VERT : SB_HORZ;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(GetHandle(), bar, &si);
  // Positions outside the 0..127 scale are reset to 0.
  if (scrollProportional_) {
    si.nMin = 0;
    si.nMax = 127;
    if (si.nPos < 0 || si.nPos > 127) si.nPos = 0;
    if (Vert) {
      // With 10 of 40 rows in view, the page is round(10*128/40) = 32. Horizontally, the page is
      // the client width's share of all the columns' widths.
      si.nPage = UINT(Round(GetVisibleRowCount() * 128.0L / std::max(GetRowCount(), 1)));
    } else {
      int64_t sum = 0;
      for (int32_t c = 0; c < GetColCount(); ++c) sum += GetColWidths(c);
      si.nPage = UINT(Round(GetClientWidth() * 128.0L / (sum == 0 ? 1 : sum)));
    }
  }
  CallFlatScrollBars<int, HWND, int, SCROLLINFO*, BOOL>("FlatSB_SetScrollInfo", GetHandle(), bar, &si, TRUE);
}

void TAdvStringGrid::SetScrollType(TScrollType Value) {
  // While loading, only the value is kept; CreateWnd sets the bars up later.
  if (Value != scrollType_) {
    scrollType_ = Value;
    if (ComponentState().Contains(csLoading)) return;
    if (Value != ssNormal) {
      InitFlatScrollBars();
      UpdateScrollBars();
    } else {
      DoneFlatScrollBars();
    }
  }
  // The style is applied whether or not the type changed.
  ApplyScrollStyle();
}

void TAdvStringGrid::SetScrollColor(TColor Value) {
  scrollColor_ = Value;
  // clNone leaves the bars' colours as they are.
  if (Value != clNone) {
    SetFlatProp(kFlatVBackColor, intptr_t(ColorToRGB(Value)));
    SetFlatProp(kFlatHBackColor, intptr_t(ColorToRGB(Value)));
  }
}

void TAdvStringGrid::SetScrollWidth(int32_t Value) {
  scrollWidth_ = Value;
  // Sets the vertical bar's width and the horizontal bar's height alike.
  SetFlatProp(kFlatVWidth, Value);
  SetFlatProp(kFlatHHeight, Value);
}

void TAdvStringGrid::SetScrollProportional(bool Value) {
  scrollProportional_ = Value;
  // While loading, only the value is kept; CreateWnd sets the bars up later.
  if (ComponentState().Contains(csLoading)) return;
  if (Value) {
    InitFlatScrollBars();
    UpdateScrollBars();
  } else if (flatScrollBars_ && scrollType_ == ssNormal) {
    DoneFlatScrollBars();
    // The standard bars go back to the framework's ranges and pages.
    UpdateScrollRange();
  }
}

// The proportional thumb's 0..127 is a share of the scrolling range; the framework's own bars
// count scrolling cells.
int32_t TAdvStringGrid::ThumbCell(bool Vert, int32_t Pos) {
  const int32_t count = Vert ? GetRowCount() : GetColCount();
  const int32_t fixed = Vert ? TBaseGrid::GetFixedRows() : TBaseGrid::GetFixedCols();
  const int32_t visible = Vert ? GetVisibleRowCount() : GetVisibleColCount();
  // With 100 rows, 1 fixed and 20 visible, last is 80. A proportional position of 64 gives
  // MulDiv(64, 79, 127)+1 = 41; with ordinary bars, position 5 is row 6.
  const int32_t last = std::max(fixed, count - visible);
  if (flatScrollBars_ && scrollProportional_)
    return std::clamp(MulDiv(Pos, last - fixed, 127) + fixed, fixed, last);
  return std::clamp(fixed + Pos, fixed, last);
}

void TAdvStringGrid::ShowScrollHint(bool Vert, int32_t Cell) {
  // The hint reads "Row : n" or "Col : n" unless OnScrollHint changes it. The hint window is made
  // on first use and shown 10 pixels right of the pointer.
  AnsiString text = AnsiString(Vert ? "Row : " : "Col : ") + IntToStr(Cell);
  OnScrollHint(this, Cell, text);
  if (!scrollHint_) scrollHint_ = new THintWindow(this);
  scrollHint_->SetColor(HintColor);
  TRect r = scrollHint_->CalcHintRect(100, text, nullptr);
  POINT p{};
  GetCursorPos(&p);
  OffsetRect(&r, p.X + 10, p.Y);
  scrollHint_->ActivateHint(r, text);
  scrollHintShown_ = true;
}

void TAdvStringGrid::HideScrollHint() {
  // The hint window is kept for later use; only its handle goes.
  if (scrollHint_ && scrollHintShown_) scrollHint_->ReleaseHandle();
  scrollHintShown_ = false;
}

// The cells a background picture at a fixed place lies over.
TGridRect TAdvStringGrid::BackGroundCells() {
  TBitmap* bmp = background_->GetBitmap();
  // {-1, -1, -1, -1} means no cells: tiled or empty pictures move with the cells themselves.
  if (background_->GetDisplay() != bdFixed || bmp->Empty()) return {-1, -1, -1, -1};
  const int32_t x = background_->GetLeft(), y = background_->GetTop();
  TGridCoord a = MouseCoord(x, y), b = MouseCoord(x + bmp->GetWidth() - 1, y + bmp->GetHeight() - 1);
  return {a.X, a.Y, b.X, b.Y};
}

void TAdvStringGrid::HandleScroll(TMessage& Message) {
  // Only the grid's own bars get here: Dispatch sends messages from scroll bar controls, whose
  // LParam is set, to the framework.
  const bool vert = Message.Msg == WM_VSCROLL;
  const int code = LOWORD(Message.WParam);
  int32_t pos = int16_t(HIWORD(Message.WParam));
  if (ScrollHints == shBoth || ScrollHints == (vert ? shVertical : shHorizontal)) {
    if (code == SB_ENDSCROLL) HideScrollHint();
    if (code == SB_THUMBTRACK) ShowScrollHint(vert, ThumbCell(vert, pos));
  }
  if (!vert && code == SB_THUMBPOSITION && flatScrollBars_ && scrollProportional_) {
    // The thumb's travel on the 0..127 scale ends short of 127 by its page.  With every column
    // in view it has no travel: nothing to rescale.
    const int64_t room = 128 - Round(GetVisibleColCount() * 128.0L / std::max(GetColCount(), 1));
    // With 5 of 20 columns in view, the page is 32 and the room 96, so a thumb at 24 becomes 32.
    if (room > 0) pos = int32_t(Round(pos * 127.0L / room));
  }
  // With ScrollSynch, the view follows the thumb while it is dragged.
  if (code == SB_THUMBTRACK && ScrollSynch) {
    if (vert)
      SetTopRow(ThumbCell(true, pos));
    else
      SetLeftCol(ThumbCell(false, pos));
  }
  const TGridRect before = BackGroundCells();
  if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
    // The framework scrolls by scrolling cells: a position on the 0..127 scale goes on as the
    // cell it reaches.
    const int32_t cells =
        ThumbCell(vert, pos) - (vert ? TBaseGrid::GetFixedRows() : TBaseGrid::GetFixedCols());
    // The cell count goes on in the high word, where the framework reads the position.
    Message.WParam = MAKEWPARAM(WORD(code), WORD(cells));
  }
  TBaseGrid::Dispatch(Message);
  const TGridRect after = BackGroundCells();
  // When the cells the picture covers change, both the old and the new ones repaint, but not
  // during a drag.
  if (!(before == after) && code != SB_THUMBTRACK) {
    RepaintRange(before);
    RepaintRange(after);
  }
  UpdateThumb(vert);
  // Scrolling never leaves an editor over a check box.
  if (IsCheckBoxCell(GetDataCol(), GetRow())) HideEditor();
}

void TAdvStringGrid::StretchColumn(int32_t ACol) {
  // Ignored while loading; out-of-range indexes throw, unlike StretchAfterChange, which checks
  // first.
  if (ComponentState().Contains(csLoading)) return;
  if (ACol >= GetColCount() || ACol < -1) throw EAdvGridError(SStretchRange);
  if (ACol == -1) ACol = GetColCount() - 1;
  if (GetColCount() == 0 || !columnSize_->Stretch) return;
  // The gate is shut while widths change, so ColWidthsChanged does not stretch again. TOpen opens
  // it on every way out.
  stretchGate_ = false;
  struct TOpen {
    bool& gate;
    ~TOpen() { gate = true; }
  } open{stretchGate_};
  const int32_t client = GetClientWidth();
  if (GetColCount() == 1) {
    SetColWidths(ACol, client);
    return;
  }
  int64_t others = 0;
  for (int32_t c = 0; c < GetColCount(); ++c)
    if (c != ACol) others += GetColWidths(c);
  // The column takes the client width less all the other columns and one pixel: client 500 and
  // others 320 give 179. When the others fill the client, it takes the default width.
  SetColWidths(ACol, others < client ? int32_t(client - others - 1) : GetDefaultColWidth());
}

// The stretch that follows a change of sizes or counts: a stored stretch column outside the grid
// stretches nothing rather than failing the change.
void TAdvStringGrid::StretchAfterChange() {
  const int32_t col = columnSize_->StretchColumn;
  if (columnSize_->Stretch && col >= -1 && col < GetColCount()) StretchColumn(col);
}

void TAdvStringGrid::SizeChanged(int32_t OldColCount, int32_t OldRowCount) {
  // The stretch and the flat bars need a parent, and so a window.
  if (GetParent()) StretchAfterChange();
  TBaseGrid::SizeChanged(OldColCount, OldRowCount);
  if (!GetParent()) return;
  ShowFlatBar(true);
  ShowFlatBar(false);
  if (fixedFooters_ > 0 || fixedRightCols_ > 0) Invalidate();
}

void TAdvStringGrid::ColWidthsChanged() {
  // colsChanged_ records that widths changed.
  colsChanged_ = true;
  if (stretchGate_) StretchAfterChange();
  if (ComponentState().Contains(csDesigning)) HideScrollHint();
  TBaseGrid::ColWidthsChanged();
  // At the end of a user sizing started in MouseDown: with AllColumnSize, the other columns scale
  // by the sized column's new width over its old, so 100 to 150 multiplies each by 1.5, capped at
  // MaxControlCoord. Then OnEndColumnSize fires and OnUpdateColumnSize may replace the width.
  if (colSizing_) {
    const int32_t col = sizingCol_;
    const bool inGrid = col >= 0 && col < GetColCount();
    if (mouseActions_->AllColumnSize && sizingColWidth_ > 0 && inGrid) {
      const long double f = (long double)GetColWidths(col) / sizingColWidth_;
      // colSizing_ is off around the nested SetColWidths calls, so they do not run this step
      // again.
      colSizing_ = false;
      for (int32_t c = TBaseGrid::GetFixedCols(); c < GetColCount(); ++c)
        if (c != col)
          SetColWidths(c, int32_t(std::min<int64_t>(Round(GetColWidths(c) * f), MaxControlCoord)));
      colSizing_ = true;
    }
    OnEndColumnSize(this, col);
    if (inGrid) {
      int32_t w = GetColWidths(col);
      const int32_t before = w;
      UpdateColumnSize(col, w);
      // Applied once: with the sizing over, this change runs no step of its own.
      colSizing_ = false;
      if (w != before) SetColWidths(col, std::clamp(w, 0, MaxControlCoord));
    }
    sizingCol_ = sizingRow_ = -1;
    colSizing_ = rowSizing_ = false;
  }
  if (IsCheckBoxCell(GetDataCol(), GetRow())) HideEditor();
}

void TAdvStringGrid::RowHeightsChanged() {
  if (ComponentState().Contains(csDesigning)) HideScrollHint();
  TBaseGrid::RowHeightsChanged();
  // The row counterpart of ColWidthsChanged: AllRowSize scales the other rows by the sized row's
  // ratio, then OnEndRowSize fires.
  if (rowSizing_) {
    const int32_t row = sizingRow_;
    if (mouseActions_->AllRowSize && sizingRowHeight_ > 0 && row >= 0 && row < GetRowCount()) {
      const long double f = (long double)GetRowHeights(row) / sizingRowHeight_;
      rowSizing_ = false;
      for (int32_t r = TBaseGrid::GetFixedRows(); r < GetRowCount(); ++r)
        if (r != row)
          SetRowHeights(r, int32_t(std::min<int64_t>(Round(GetRowHeights(r) * f), MaxControlCoord)));
    }
    OnEndRowSize(this, row);
    sizingCol_ = sizingRow_ = -1;
    colSizing_ = rowSizing_ = false;
  }
  if (IsCheckBoxCell(GetDataCol(), GetRow())) HideEditor();
}

// The framework decides on a press whether it starts sizing; the sized line and its size then are
// what the scaling of the other lines and the end-of-sizing events work from.
void TAdvStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TBaseGrid::MouseDown(Button, Shift, X, Y);
  if (GetGridState() == gsColSizing) {
    sizingCol_ = sizingIndex_;
    sizingColWidth_ = GetColWidths(sizingIndex_);
    colSizing_ = true;
  } else if (GetGridState() == gsRowSizing) {
    sizingRow_ = sizingIndex_;
    sizingRowHeight_ = GetRowHeights(sizingIndex_);
    rowSizing_ = true;
  }
}

void TAdvStringGrid::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // A release that cancels sizing ends here; otherwise disjunct cell picking sees the click first.
  if (ReleaseCancelsSizing(Button, X, Y)) return;
  DisjunctCellClick(Button, Shift, X, Y);
  // The release of the right button leaves a column being moved where it is.
  if (!(Button == mbRight && GetGridState() == gsColMoving)) TBaseGrid::MouseUp(Button, Shift, X, Y);
  // A sizing that changed nothing ends here.
  sizingCol_ = sizingRow_ = -1;
  colSizing_ = rowSizing_ = false;
}

bool TAdvStringGrid::IsOnSizingBorder(int32_t X, int32_t Y) {
  // A point within 3 pixels of a cell's edge is on a sizing border. Columns are sized in the
  // header rows, rows in the header columns.
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0 || cell.Y < 0) return false;
  const TRect r = MergedCellRect(cell.X, cell.Y);
  const TGridOptions opts = GetOptions();
  if (cell.Y <= GetFixedRows() && opts.Contains(goColSizing) &&
      (std::abs(X - r.Left) <= 3 || std::abs(X - r.Right) <= 3))
    return true;
  if (cell.X <= GetFixedCols() && opts.Contains(goRowSizing))
    return std::abs(Y - r.Top) <= 3 || std::abs(Y - r.Bottom) <= 3;
  return false;
}

TGridCoord TAdvStringGrid::CellAtScreenPoint(TPoint P) {
  // The cell under a point given in screen coordinates.
  const TPoint c = ScreenToClient(P);
  return MouseCoord(c.X, c.Y);
}

void TAdvStringGrid::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // A worked case with row height 21 and an asked height of 200 (200 % 21 = 11): when not every
  // column fits, the height becomes 200 − 11 − 1 = 188; when they all fit, it becomes 209 less the
  // horizontal bar's height.
  const int32_t h = GetDefaultRowHeight();
  // Rows of no height have no whole number to round to.
  if (integralHeight_ && updateCount_ == 0 && h > 0) {
    // The rounding is not idempotent (a fitted height rounds down by another row), so placing
    // the grid again at its own fitted height rounds the height first asked for instead.
    if (AHeight != fittedHeight_) askedHeight_ = AHeight;
    AHeight = askedHeight_;
    if (GetVisibleColCount() + TBaseGrid::GetFixedCols() < GetColCount())
      AHeight = AHeight - AHeight % h - 1;
    else
      AHeight = AHeight + h - AHeight % h - 1 - GetSystemMetrics(SM_CYHSCROLL);
    AHeight = std::max(AHeight, 0);
    fittedHeight_ = AHeight;
  }
  TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The soft border is redrawn after every placement.
  if (GetParent() && GetParent()->HandleAllocated()) PaintBorder();
}

void TAdvStringGrid::SetIntegralHeight(bool Value) {
  integralHeight_ = Value;
  // Placing the grid again applies the rounding at once.
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

std::unique_ptr<TCustomIniFile> TAdvStringGrid::ColumnSizeStore() {
  // No store without a key and a section, or at design time, so saving and loading do nothing
  // then. Key names the INI file or the registry key.
  const TColumnSize* cs = columnSize_.get();
  if (cs->Key.empty() || cs->Section.empty() || ComponentState().Contains(csDesigning)) return nullptr;
  if (cs->Location == clIniFile) return std::make_unique<TIniFile>(cs->Key);
  return std::make_unique<TRegistryIniFile>(cs->Key);
}

void TAdvStringGrid::SaveColumnSizes() {
  std::unique_ptr<TCustomIniFile> store = ColumnSizeStore();
  if (!store) return;
  // Widths go under "Col0", "Col1" and so on in the section.
  for (int32_t c = 0; c < GetColCount(); ++c)
    store->WriteInteger(columnSize_->Section, "Col" + IntToStr(c), GetColWidths(c));
}

void TAdvStringGrid::LoadColumnSizes() {
  std::unique_ptr<TCustomIniFile> store = ColumnSizeStore();
  if (!store) return;
  for (int32_t c = 0; c < GetColCount(); ++c) {
    // A missing entry reads as the default column width.
    const int32_t w = store->ReadInteger(columnSize_->Section, "Col" + IntToStr(c), GetDefaultColWidth());
    // A damaged store keeps the column as it is.
    if (w >= 0 && w <= MaxControlCoord && w != GetColWidths(c)) SetColWidths(c, w);
  }
}

// ============================================================================ update lock and
// messages

void TAdvStringGrid::LockUpdate() {
  // The lock is counted: nested locks need as many unlocks, and redrawing is off from the first
  // one.
  ++updateCount_;
  if (HandleAllocated()) SendMessageA(GetHandle(), WM_SETREDRAW, FALSE, 0);
}

void TAdvStringGrid::UnlockUpdate() {
  // Unlocking without a lock is ignored. The last unlock turns drawing on, invalidates the whole
  // window and redraws the border.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ != 0 || !HandleAllocated()) return;
  SendMessageA(GetHandle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetHandle(), nullptr, FALSE);
  PaintBorder();
}

void TAdvStringGrid::Dispatch(TMessage& Message) {
  // Mouse and hint messages are handled first.
  if (DispatchMouseAndHints(Message)) return;
  switch (Message.Msg) {
    case WM_PAINT:
      if (updateCount_ > 0) {
        // Nothing paints under the lock; unlocking invalidates the whole window again.
        ValidateRect(GetHandle(), nullptr);
        Message.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      // Background erasing is skipped.
      Message.Result = 0;
      return;
    case WM_DESTROY:
      // Drag-and-drop settings learn that the window is going away.
      dragDropSettings_->WindowDestroyed();
      break;
    case WM_KEYDOWN:
      HandleKeyDown(Message);
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (Message.LParam == 0) {
        HandleScroll(Message);
        return;
      }
      break;
    case WM_CHAR:
      HandleChar(Message);
      return;
    case CM_DIALOGCHAR:
      // Plain letters typed into the grid never reach other controls' accelerators.
      if (!(Message.LParam & (1 << 29)) && !Held(VK_MENU)) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCPAINT:
      TBaseGrid::Dispatch(Message);
      // The border is drawn after the frame, except under an update lock.
      if (updateCount_ == 0) PaintBorder();
      Message.Result = 0;
      return;
    default:
      break;
  }
  TBaseGrid::Dispatch(Message);
}

UINT GridClipboardFormat() {
  // Registered once, on first use. RegisterClipboardFormat returns the same format for the same
  // name in every process.
  static const UINT format = RegisterClipboardFormatA("TAdvStringGrid Cells");
  return format;
}
