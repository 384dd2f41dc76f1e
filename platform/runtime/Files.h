// Files and folders: tests, creation and removal, searching with wildcards, file-name parts,
// the program's and the user's folders, durable replacement of a file, and text files read and
// written line by line.
//
// Names are single-byte text (code page 1252) and are handed to the system as UTF-8; what the
// page lacks, and bytes that are not UTF-8, travel escaped (Utf8ToAnsiName), so that every name
// the system holds comes back to it unchanged.  The path delimiter is "/"; an absolute path
// starts with "/".
//
// Sections: names and errors / tests and changes / searching / name parts / folders /
// text files.
// Thread contract: the functions may be called from any thread; a TextFile or TSearchRec is used
// by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Types.h"

// ============================================================ names and errors

constexpr char PathDelim = '/';
constexpr char PathSep = ':';

// The system's text for an error number (errno).
AnsiString SysErrorMessage(int32_t ErrorCode);
// A file name as the system takes it (UTF-8), and back; a name from the system comes back to it
// byte for byte (Utf8ToAnsiName, AnsiNameToUtf8).
std::string FileNameToSys(const AnsiString& FileName);
AnsiString FileNameFromSys(const std::string& Name);

// ============================================================ tests and changes

// FileExists is false for folders.
bool FileExists(const AnsiString& FileName);
bool DirectoryExists(const AnsiString& Directory);
bool DeleteFile(const AnsiString& FileName);
// Fails (false) when NewName exists already, as the original platform's rename did.
bool RenameFile(const AnsiString& OldName, const AnsiString& NewName);
bool CreateDir(const AnsiString& Dir);
// Creates the folder and every missing folder above it; true when the folder exists at the end.
// An empty name raises EInOutError "Unable to create directory".
bool ForceDirectories(const AnsiString& Dir);
bool RemoveDir(const AnsiString& Dir);
// The time of the last change as a packed local date-time (bits: year - 1980 from 25, month
// from 21, day from 16, hour from 11, minute from 5, seconds / 2), or -1 when the file is missing.
int32_t FileAge(const AnsiString& FileName);
bool FileAge(const AnsiString& FileName, TDateTime& FileDateTime);
TDateTime FileDateToDateTime(int32_t FileDate);

// A file saved whole or not at all.  What is written goes to a new file beside FileName (for a
// link that is replaced, beside the file it points at), hidden and named so that no user file is
// taken for one: "." + the start of the name + ".rz4180-save-<pid>-<random>", within the file
// system's 255 bytes whatever the name's length.  The writer holds a lock on it until it is gone.
// Commit makes it reach the disk and renames it into place: smReplace replaces FileName (with the
// old file's permissions); smKeepExisting never replaces a file, and when FileName is taken by then
// takes the first free of "<stem> (2)<ext>", "<stem> (3)<ext>" ... (WrittenName says which).
// Destroyed without Commit, or when Commit fails, the new file is removed and FileName is as it
// was.  Opening first removes what dead saves left in that folder (RemoveStaleSaveFilesIn).
// Failures raise EFCreateError "Cannot create file "<name>". <reason>".
// smRenew replaces as smReplace does, but the new file takes the user's normal mode (0666 less the
// umask) rather than the old file's: for the program's own files, which a damaged mode must not
// keep unreadable.
enum TSaveMode { smReplace, smKeepExisting, smRenew };
class TSaveFile {
 public:
  explicit TSaveFile(const AnsiString& FileName, TSaveMode Mode = smReplace);
  ~TSaveFile();
  TSaveFile(const TSaveFile&) = delete;
  TSaveFile& operator=(const TSaveFile&) = delete;
  void Write(const void* Data, size_t Count);
  void Commit();
  // The new file's descriptor (for reading back and seeking), -1 once committed.
  int Handle() const { return fd_; }
  const std::string& TempName() const { return temp_; }
  // The file's name as given, or once committed the name it was written under.
  const AnsiString& WrittenName() const { return written_; }

 private:
  [[noreturn]] void Fail(int Error);
  AnsiString name_;
  std::string target_;
  TSaveMode mode_;
  AnsiString written_;
  std::string temp_;
  int fd_ = -1;
};

// Replaces the file with Data through a TSaveFile (Mode smReplace or smRenew).
void SaveFileDurably(const AnsiString& FileName, std::string_view Data, TSaveMode Mode = smReplace);
// Removes the new files that saves left in a folder when their process died before the rename:
// only names made by TSaveFile, of this user, whose lock no writer holds and which were not
// written to for 15 minutes (a lock may not show through a folder shared between machines).
// The folder is held from its opening on, and nothing in it is reached through a link.
// RemoveStaleSaveFiles looks in FileName's folder.
void RemoveStaleSaveFilesIn(const AnsiString& Folder);
void RemoveStaleSaveFiles(const AnsiString& FileName);
// Where saves were made is noted in NotesFile (the 8 folders noted last, read now and rewritten
// when a save goes to a folder not among them), so that the next start also looks there for what
// a killed save left: RemoveStaleSaveFilesInNotedFolders, which reaches each noted folder without
// following a link at any part of its name.  Empty (the default): nothing is noted.
// The notes are one folder a line, as the system names it.  They are read only from a regular
// file (a link to one is followed; a pipe or a device is neither waited on nor written over) and
// no further than 8 longest paths; a folder is kept when IsNotableFolderName takes it and it is a
// folder named without links.  A folder whose name holds a line break is not noted.  They are
// written with the user's normal mode (smRenew).
void SetSaveFolderNotes(const AnsiString& NotesFile);
// A name the notes may hold (system spelling): absolute, without "." or ".." or empty parts, a
// trailing "/" or a line break, and neither the root nor in a system folder (/bin, /boot, /dev,
// /etc, /lib, /lib32, /lib64, /libx32, /proc, /run, /sbin, /sys, /usr).
bool IsNotableFolderName(std::string_view Folder);
// The folders a notes text names, in order, without repeats, at most 8 of those
// IsNotableFolderName takes (whether they are folders is not looked at).
std::vector<std::string> SaveFolderNotesFromText(std::string_view Text);
void RemoveStaleSaveFilesInNotedFolders();
// "<stem> (n)<ext>" of "<stem><ext>": the n-th of a numbered series of files.
AnsiString NumberedFileName(const AnsiString& Path, int32_t N);
// The path itself when nothing is there, else the first of its numbered names from 2 on that is
// free.
AnsiString FreeFileName(const AnsiString& Path);

// Tests: called before every write of a TSaveFile with the name being saved; a non-zero answer is
// taken as the write's error number (ENOSPC for a full disk).  Returns the hook it replaces.
using TSaveWriteFault = std::function<int(const AnsiString& FileName)>;
TSaveWriteFault SetSaveWriteFault(TSaveWriteFault Fault);
// Tests: called by the cleanup with a folder's name once it holds the folder, before it lists it
// (what stands at the name may change then).  Returns the hook it replaces.
using TSaveCleanupHook = std::function<void(const AnsiString& Folder)>;
TSaveCleanupHook SetSaveCleanupHook(TSaveCleanupHook Hook);
// Tests: called by the cleanup with the name of a file in the folder it holds once it took the
// file for a dead save's, before it opens anything there (what stands at the name may change
// then).  Returns the hook it replaces.
using TSaveLeftoverHook = std::function<void(const AnsiString& Name)>;
TSaveLeftoverHook SetSaveLeftoverHook(TSaveLeftoverHook Hook);

// ============================================================ searching

// Attributes.  Hidden are names that start with "."; system files are the special files
// (devices, pipes, sockets); read-only files are those the owner may not write.
constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faSysFile = 0x04;
constexpr int32_t faVolumeID = 0x08;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;
constexpr int32_t faAnyFile = 0x3F;
constexpr int32_t faSymLink = 0x40;

struct TSearchState;

struct TSearchRec {
  int32_t Time = 0;  // packed as FileAge packs it
  int64_t Size = 0;
  int32_t Attr = 0;
  AnsiString Name;
  int32_t ExcludeAttr = 0;
  std::shared_ptr<TSearchState> FindHandle;
};

// Path is a folder and a mask of "*" and "?" compared without regard to case ("*.*" and "*"
// match every name, "abc.*" also matches "abc").  Entries with hidden, system or folder
// attributes are found only when Attr includes them.  Returns 0 with the first entry in F, or
// 3 (the folder is missing) or 2 (nothing matches).  Entries come in name order without regard
// to case, as the file system the program was written for lists a folder: by their characters
// folded to upper case (AnsiNameUpperCharacters), names alike that way in byte order.
int32_t FindFirst(const AnsiString& Path, int32_t Attr, TSearchRec& F);
// 0 with the next entry, or 18 when there are no more.
int32_t FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
// The wildcard rule of FindFirst.
bool MatchesFileMask(const AnsiString& Name, const AnsiString& Mask);

// ============================================================ name parts

AnsiString ExtractFilePath(const AnsiString& FileName);  // with the trailing "/"
AnsiString ExtractFileDir(const AnsiString& FileName);   // without it, except for "/"
AnsiString ExtractFileName(const AnsiString& FileName);
AnsiString ExtractFileExt(const AnsiString& FileName);  // with the ".", or empty
AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension);
AnsiString IncludeTrailingPathDelimiter(const AnsiString& S);
AnsiString ExcludeTrailingPathDelimiter(const AnsiString& S);
// An absolute name without "." and ".." parts; a relative name counts from the current folder.
AnsiString ExpandFileName(const AnsiString& FileName);

enum TFilenameCaseMatch { mfNoMatch, mfExactMatch, mfAmbiguous };
// The absolute name as the disk spells it, each part matched without regard to case (the
// original file system folded case).  mfExactMatch: one entry answers every part; mfAmbiguous:
// a part has several spellings (the exact one is taken when present, else the first in byte
// order); mfNoMatch: a part is missing (the parts before it are corrected, the rest kept).
AnsiString ExpandFileNameCase(const AnsiString& FileName, TFilenameCaseMatch& MatchFound);

// ============================================================ folders

AnsiString GetCurrentDir();
bool SetCurrentDir(const AnsiString& Dir);
// The folder of the running executable, without a trailing "/".
AnsiString ProgramFolder();
// A name inside the program folder ("db/Run1.db"), its parts matched without regard to case
// (see ExpandFileNameCase); a missing part keeps the given spelling.
AnsiString ProgramFile(const AnsiString& RelativeName);
// The user's settings folder, created on demand: $PL_CONFIG_DIR when set (tests and scripts),
// else $XDG_CONFIG_HOME/rz4180, else ~/.config/rz4180.  No trailing "/".  A folder that cannot
// be created raises EInOutError.
AnsiString UserConfigFolder();
// The user's documents folder, where files the user saves are offered first: XDG_DOCUMENTS_DIR of
// the user's folder list ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs) when
// that folder exists, else ~/Documents when it exists, else the home folder; empty without a
// home.  No trailing "/".
AnsiString UserDocumentsFolder();

// ============================================================ text files

// What ReadRegularFile found: the file read whole (up to its bound), one whose reading failed
// part way, no file to open, or something that is no regular file (a pipe, a device, a folder).
enum class TRegularRead { Read, Failed, Missing, NotRegular };
// Reads a regular file (a link to one is followed), named as the system names it, into Data, no
// further than Limit + 1 bytes, so that the caller sees one longer than Limit; Failed leaves what
// was read before the failure.  Anything else is neither opened nor waited on.
TRegularRead ReadRegularFile(const std::string& SysName, size_t Limit, std::string& Data);
// Writes Count bytes to Fd, through interruptions and short writes: 0 when all were written,
// else the error that stopped it (EIO where the system wrote nothing and said nothing), with
// Done saying how many went.
int WriteWhole(int Fd, const void* Data, size_t Count, size_t& Done);

// A file read or written line by line.  Reading takes CR LF, LF and CR as line ends; writing
// ends lines with CR LF.  Failures raise EInOutError with the original platform's numbers where
// it had one (2 "File not found", 3 "Path not found", 5 "File access denied", 103 "File not
// open", 104 "File not open for input", 105 "File not open for output"), else the system's error
// number and text.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

 private:
  enum class Mode { Closed, Input, Output };
  friend void AssignFile(TextFile& F, const AnsiString& FileName);
  friend void Reset(TextFile& F);
  friend void Rewrite(TextFile& F);
  friend void Append(TextFile& F);
  friend void ReadLn(TextFile& F, AnsiString& S);
  friend void ReadLn(TextFile& F);
  friend void Write(TextFile& F, const AnsiString& S);
  friend void WriteLn(TextFile& F, const AnsiString& S);
  friend bool Eof(TextFile& F);
  friend void CloseFile(TextFile& F);
  void Open(int flags, Mode mode);
  bool Fill();
  void Flush();

  AnsiString name_;
  int fd_ = -1;
  Mode mode_ = Mode::Closed;
  std::string buffer_;
  size_t pos_ = 0;
};

void AssignFile(TextFile& F, const AnsiString& FileName);
// Opens an existing file for reading from its start.
void Reset(TextFile& F);
// Creates or empties the file and opens it for writing.
void Rewrite(TextFile& F);
// Opens an existing file for writing at its end.
void Append(TextFile& F);
// The next line without its line end; at the end of the file an empty string.
void ReadLn(TextFile& F, AnsiString& S);
void ReadLn(TextFile& F);
void Write(TextFile& F, const AnsiString& S);
void WriteLn(TextFile& F, const AnsiString& S = AnsiString());
bool Eof(TextFile& F);
void CloseFile(TextFile& F);
