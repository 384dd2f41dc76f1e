// The language of the windows: "CountryName.Txt" names a language file for each system language
// code, and the language file holds the texts of the windows by index.
//
// "CountryName.Txt": lines of "0x" and four hexadecimal capitals (characters 1 to 6), one
// separator, then the language file's name relative to the program's folder.  The first line
// whose code equals the system's wins.
//
// Language file, little-endian: a 16-bit count whose low byte c announces c - 1 strings (255 for
// c of 0), each a 16-bit length and that many bytes of single-byte text.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/runtime/Lists.h"
#include "platform/runtime/Types.h"

// The windows use the strings 0 to 88; a file with fewer is refused whole.
constexpr int32_t kLanguageStringCount = 89;
// The program's own texts, which no window's language text covers, in places the windows' texts
// leave free; where a file leaves one empty, the stored text stays.  "Power Type:" of the status
// bar; the three time units; the captions of the plot window's nine buttons (in the order of
// their hints, 75 to 83); the about box's caption.
constexpr int32_t kPowerTypeText = 47;
constexpr int32_t kTimeUnitTexts = 50;
constexpr int32_t kPlotButtonTexts = 53;
constexpr int32_t kAboutText = 73;
// More texts of our own follow the windows' strings (from 89 on); a file that ends before one, or
// leaves it empty, keeps the English text.  "%s", "%n" and "%m" stand for what the program fills in.
// The result browser's caption; the report layout missing or unreadable (%s the file); the GO/NG
// run's notice that the instrument does not answer and its question at the end, for one step
// and for several (%s the steps, %n the result table); the question before a result table goes
// (%s the table).
constexpr int32_t kBrowserCaptionText = 89;
constexpr int32_t kLayoutMissingText = 90;
constexpr int32_t kLayoutUnreadableText = 91;
constexpr int32_t kGoNGSilenceText = 92;
constexpr int32_t kGoNGNoReadingText = 93;
constexpr int32_t kGoNGNoReadingsText = 94;
constexpr int32_t kDeleteTableText = 95;
// What the user is told about a file of ours that is damaged, cannot be read or cannot be written
// (%s the file, %n the system's reason, %m the instrument's model): the settings file, a
// parameter file, the model table and a plot data file.
constexpr int32_t kSettingsDamagedText = 96;
constexpr int32_t kSettingsUnreadableText = 97;
constexpr int32_t kParameterDamagedText = 98;
constexpr int32_t kParameterUnreadableText = 99;
constexpr int32_t kParameterUnwritableText = 100;
constexpr int32_t kModelTableDamagedText = 101;
constexpr int32_t kModelTableUnreadableText = 102;
constexpr int32_t kPlotDataUnwritableText = 103;
// A run asked for without an instrument (%s the port).
constexpr int32_t kNoInstrumentText = 104;
// The settings window's step refused (%s the step typed, %n the least step) and the step kept
// instead (%s); the port or baud rate chosen there not taken (%s the port chosen or the rate
// typed, %n the link's port).
constexpr int32_t kStepNotNumberText = 105;
constexpr int32_t kStepTooSmallText = 106;
constexpr int32_t kStepStaysText = 107;
constexpr int32_t kNoPortChosenText = 108;
constexpr int32_t kPortNotListedText = 109;
constexpr int32_t kBaudNotOfferedText = 110;
// A list's last row not deleted.
constexpr int32_t kListKeepsRowText = 111;
// A list cell refused (%s the row, %n what the cell holds, %m the text typed), the limit
// following the text; then the four words for what a cell holds (voltage, current, maximum and
// minimum current); a step time refused (%s the row, %n the time, %m the longest in ms).
constexpr int32_t kCellNotNumberText = 112;
constexpr int32_t kCellNegativeText = 113;
constexpr int32_t kCellAboveLimitText = 114;
constexpr int32_t kCellWordTexts = 115;
constexpr int32_t kStepTimeNotNumberText = 119;
constexpr int32_t kStepTimeRangeText = 120;
// The settings not saved at closing; the damaged settings file not kept aside (%s the file, %n
// its new name).
constexpr int32_t kSettingsNotSavedText = 121;
constexpr int32_t kSettingsNotKeptText = 122;
// A result table name refused (%s the name, %n the reason) and the reasons (%s the longest
// name's length); a table outside the result folder (%s the table, %n where it leads); the
// result folder out of reach (%s the folder, %n the reason); a table without a result field (%s
// the table, %n the field).
constexpr int32_t kTableNameEmptyText = 123;
constexpr int32_t kTableNameRefusedText = 124;
constexpr int32_t kTableNameTooLongText = 125;
constexpr int32_t kTableNameFolderText = 126;
constexpr int32_t kTableNameBeginText = 127;
constexpr int32_t kTableNameCharactersText = 128;
constexpr int32_t kTableNameWorkingFileText = 129;
constexpr int32_t kTableOutsideText = 130;
constexpr int32_t kTableOutsideNowhereText = 131;
constexpr int32_t kResultFolderUnreachableText = 132;
constexpr int32_t kNotResultTableText = 133;
// What went wrong with the instrument's port and what to do (%s the port; the port's own message
// follows on a line of its own): it does not exist, another program holds it, the user may not
// open it, the instrument went away from it, or it failed otherwise.  Then the status bar's word
// while the instrument does not answer, and what a run asked for then is told after those words.
constexpr int32_t kPortMissingText = 134;
constexpr int32_t kPortBusyText = 135;
constexpr int32_t kPortDeniedText = 136;
constexpr int32_t kPortLostText = 137;
constexpr int32_t kPortFailedText = 138;
constexpr int32_t kNotAnsweringText = 139;
constexpr int32_t kNoAnswerRunText = 140;
// One more reason a result table name is refused: the database keeps names beginning with
// "sqlite_" for itself.
constexpr int32_t kTableNameReservedText = 141;
// The last of the program's own texts.
constexpr int32_t kLastOwnText = kTableNameReservedText;
// The longest text a window takes from a language file; longer ones are cut to it, so a hostile
// file cannot make every caption cost a long measuring and drawing.
constexpr size_t kLanguageMaxText = 255;

class TLoadSource {
 public:
  // Finds the language file for the system's default language in the program's folder.  A
  // missing "CountryName.Txt" raises EInOutError.
  TLoadSource();
  // The same for a given folder and language code (tests, tools).
  TLoadSource(const AnsiString& folder, uint16_t languageId);
  ~TLoadSource();
  TLoadSource(const TLoadSource&) = delete;
  TLoadSource& operator=(const TLoadSource&) = delete;

  // The name of the language file of the first matching line (empty without one); sets
  // FileFound when that file exists.
  AnsiString FindLanguageFile();
  // Reads the language file when one was found: true once its strings are in the list.  A file
  // cut short, or holding fewer than kLanguageStringCount strings, raises EReadError and leaves
  // the list empty.
  bool LoadStrings();
  // The string at Index; an index beyond the list raises EStringListError.
  AnsiString GetString(int32_t Index) const;
  // One of the program's own texts: the string at Index, or Default where the file holds none
  // there or leaves it empty.
  AnsiString OwnText(int32_t Index, const AnsiString& Default) const;

  const AnsiString& LanguageCode() const { return FLanguageCode; }
  const AnsiString& FileName() const { return FFileName; }
  bool FileFound() const { return FFileFound; }
  int32_t Count() const { return FStrings->Count(); }

 private:
  AnsiString FFolder;
  uint16_t FLanguageId;
  AnsiString FLanguageCode;
  AnsiString FFileName;
  bool FFileFound = false;
  std::unique_ptr<TStringList> FStrings;
};

// "0x" and the code in four hexadecimal capitals ("0x0409").
AnsiString LanguageCodeText(uint16_t languageId);
// The language file name of the first line of a "CountryName.Txt" text whose code is code
// (letter case counts); a line's end may carry a carriage return.  False without such a line.
bool FindCountryLine(std::string_view text, const AnsiString& code, AnsiString& fileName);
// The strings of a language file image, each cut to kLanguageMaxText characters; EReadError for
// an image cut short.
void ReadLanguageBytes(std::string_view bytes, TStrings& strings);
// The image of a language file of up to 254 strings.
std::string WriteLanguageBytes(const TStrings& strings);
