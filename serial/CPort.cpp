// Sections: enumerations and event masks / messages and EComPort / settings objects /
// the port: lifecycle / the port: settings applied to the device / the port: transfers and status /
// the port: properties / the port: events and dispatch / the event thread /
// settings persistence / text conversions.
#include "serial/CPort.h"

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "platform/os/comm/Comm.h"
#include "platform/os/user/Messages.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/IniFiles.h"
#include "platform/runtime/MessageCatalogue.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/Strings.h"

// ============================================================================================
// enumerations and event masks
// ============================================================================================

PL_ENUM_NAMES(TBaudRate, "brCustom", "br110", "br300", "br600", "br1200", "br2400", "br4800", "br9600",
              "br14400", "br19200", "br38400", "br56000", "br57600", "br115200", "br128000", "br256000")
PL_ENUM_NAMES(TStopBits, "sbOneStopBit", "sbOne5StopBits", "sbTwoStopBits")
PL_ENUM_NAMES(TDataBits, "dbFive", "dbSix", "dbSeven", "dbEight")
PL_ENUM_NAMES(TParityBits, "prNone", "prOdd", "prEven", "prMark", "prSpace")
PL_ENUM_NAMES(TDTRFlowControl, "dtrDisable", "dtrEnable", "dtrHandshake")
PL_ENUM_NAMES(TRTSFlowControl, "rtsDisable", "rtsEnable", "rtsHandshake", "rtsToggle")
PL_ENUM_NAMES(TFlowControl, "fcHardware", "fcSoftware", "fcNone", "fcCustom")
PL_ENUM_NAMES(TComEvent, "evRxChar", "evTxEmpty", "evRxFlag", "evRing", "evBreak", "evCTS", "evDSR",
              "evError", "evRLSD", "evRx80Full")
PL_ENUM_NAMES(TSyncMethod, "smThreadSync", "smWindowSync", "smNone")

namespace {

// The events with their system bits, in the order the dispatch routine handles them.
struct TEventBit {
  TComEvent Event;
  DWORD Mask;
};
// The order of this table decides the order in which DispatchComEvents runs handlers and window
// sync sends messages: line errors first, then received characters, the transmitter, break, ring
// and the modem lines. EventsToMask and MaskToEvents use the table only as a lookup, where order
// does not matter.
constexpr TEventBit kDispatchOrder[] = {
    {evError, EV_ERR}, {evRxChar, EV_RXCHAR},    {evTxEmpty, EV_TXEMPTY}, {evBreak, EV_BREAK},
    {evRing, EV_RING}, {evCTS, EV_CTS},          {evDSR, EV_DSR},         {evRxFlag, EV_RXFLAG},
    {evRLSD, EV_RLSD}, {evRx80Full, EV_RX80FULL}};

// The hidden window's one message: wParam is one EV_ code.
constexpr UINT CM_COMPORTEVENT = WM_USER + 1;

// The passes one synchronous delivery makes over the events that keep arriving (see DeliverEvents).
constexpr int kPassesPerDelivery = 4;

}  // namespace

// ORs the system bit of each event in the set. For example {evRxChar, evCTS} gives EV_RXCHAR |
// EV_CTS, and an empty set gives 0.
DWORD EventsToMask(TComEvents Events) {
  DWORD mask = 0;
  for (const TEventBit& b : kDispatchOrder)
    if (Events.Contains(b.Event)) mask |= b.Mask;
  return mask;
}

// The reverse mapping. Bits that have no row in the table are dropped, so a mask with only such
// bits gives an empty set.
TComEvents MaskToEvents(DWORD Mask) {
  TComEvents events;
  for (const TEventBit& b : kDispatchOrder)
    if (Mask & b.Mask) events.Include(b.Event);
  return events;
}

// ============================================================================================
// messages and EComPort
// ============================================================================================

namespace {

// The domain is used both to bind the catalogues and to look texts up with dgettext.
constexpr const char* kTextDomain = "cport";

// Marks the texts for translators: xgettext --keyword=N_ --from-code=UTF-8 serial/CPort.cpp
constexpr const char* N_(const char* text) { return text; }

// Entry i is the text for error code i + 1, because ComPortMessages shifts it by one. For example,
// code 1 is the open failure raised by OpenDevice and code 21 the event-wait failure that the
// event thread reports. New texts must go at the end so the codes already used keep their meaning.
constexpr const char* kMessageTexts[ComPortMessageCount] = {
    N_("Unable to open com port"),
    N_("WriteFile function failed"),
    N_("ReadFile function failed"),
    N_("Invalid Async parameter"),
    N_("PurgeComm function failed"),
    N_("Unable to get async status"),
    N_("SetCommState function failed"),
    N_("SetCommTimeouts failed"),
    N_("SetupComm function failed"),
    N_("ClearCommError function failed"),
    N_("GetCommModemStatus function failed"),
    N_("EscapeCommFunction function failed"),
    N_("TransmitCommChar function failed"),
    N_("Cannot set property while connected"),
    N_("EnumPorts function failed"),
    N_("Failed to store settings"),
    N_("Failed to load settings"),
    N_("Link (un)registration failed"),
    N_("Cannot change led state if ComPort is selected"),
    N_("Cannot wait for event if event thread is created"),
    N_("WaitForEvent method failed"),
    N_("A component is linked to OnRxBuf event"),
    N_("Registry error")};

// Appended to every message that carries a system error number. Its translation must keep the %d
// placeholder; WinCodeSuffix falls back to this text when it does not.
constexpr const char* kWinCodeSuffix = N_(" (win error code: %d)");

// The domain's catalogues live in "locale" beside the program when that folder exists (else
// where the program bound the domain, by default the system's folder).  The language is the
// user's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) unless the program chose one.  The texts are
// single-byte, so the catalogue delivers them in code page 1252.  The loader reads copies of the
// catalogues checked there; a damaged one (gettext would follow its offsets out of the file), or
// none, leaves the texts as written: false.
bool AddTextDomain() {
  // A program that never chose a message locale is still on "C" or "POSIX" (or has none). In that
  // case the user's environment locale is taken, so that gettext has a language at all.
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
    std::setlocale(LC_MESSAGES, "");
  AnsiString folder = ProgramFolder() + "/locale";
  if (DirectoryExists(folder)) {
    // The loader's language list: the "C" locale ignores LANGUAGE.
    const char* now = std::setlocale(LC_MESSAGES, nullptr);
    const char* language = std::getenv("LANGUAGE");
    // Under the C locale gettext returns the texts as written, so binding here would give nothing.
    if (!now || std::strcmp(now, "C") == 0 || std::strcmp(now, "POSIX") == 0) return false;
    // A non-empty LANGUAGE wins over the locale name. Any outcome other than Bound leaves the
    // texts untranslated.
    if (BindCheckedCatalogues(FileNameToSys(folder), kTextDomain, language && *language ? language : now) !=
        TCatalogueBinding::Bound)
      return false;
  }
  // Reached when the local folder was bound or does not exist at all. Either way lookups go
  // through dgettext and arrive converted to code page 1252.
  bind_textdomain_codeset(kTextDomain, "CP1252");
  return true;
}

AnsiString Translate(const char* text) {
  // The static makes setup run on the first call only. Every later call reuses its result,
  // including a failed one.
  static const bool translated = AddTextDomain();
  return translated ? AnsiString(dgettext(kTextDomain, text)) : AnsiString(text);
}

}  // namespace

// Slot 0 stays empty so that code n reads slot n. The table is built once, on the first call,
// which the port's constructor makes on the UI thread.
const std::array<AnsiString, ComPortMessageCount + 1>& ComPortMessages() {
  static const std::array<AnsiString, ComPortMessageCount + 1> table = [] {
    std::array<AnsiString, ComPortMessageCount + 1> t;
    for (int32_t i = 0; i < ComPortMessageCount; ++i) t[size_t(i) + 1] = Translate(kMessageTexts[i]);
    return t;
  }();
  return table;
}

namespace {

AnsiString MessageText(int32_t code) {
  // Codes outside 1..ComPortMessageCount give an empty text instead of reading past the table.
  if (code < 1 || code > ComPortMessageCount) return "";
  return ComPortMessages()[size_t(code)];
}

AnsiString WinCodeSuffix(int32_t winCode) {
  try {
    // For example, with code 5 this yields " (win error code: 5)" or its translation.
    return Format(Translate(kWinCodeSuffix), {winCode});
  } catch (const EConvertError&) {
    // A translation with a broken placeholder must not hide the error it describes.
    return Format(kWinCodeSuffix, {winCode});
  }
}

// Both error numbers are read before the exception is built: building it formats and looks up
// texts, and those calls can overwrite them.
[[noreturn]] void RaiseSystemError(int32_t code) {
  const int sysErrno = GetLastErrno();
  EComPort error(code, int32_t(GetLastError()));
  error.SysErrno = sysErrno;
  throw error;
}

}  // namespace

EComPort::EComPort(int32_t ACode, int32_t AWinCode)
    : Exception(MessageText(ACode) + WinCodeSuffix(AWinCode)), WinCode(AWinCode), Code(ACode) {}

// WinCode -1 marks an error that came with no system error number, such as a bad argument or a
// refused property change.
EComPort::EComPort(int32_t ACode) : Exception(MessageText(ACode)), WinCode(-1), Code(ACode) {}

// ============================================================================================
// settings objects
// ============================================================================================

const TClassInfo& TComSettings::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TComSettings, TPersistent>("TComSettings");
  return info;
}

// Returns the port the settings belong to. It is null until the port's constructor links the
// object.
TPersistent* TComSettings::GetOwner() { return FComPort; }

const TClassInfo& TComBuffer::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TComBuffer, TComSettings>("TComBuffer")
          .Prop("InputSize", &TComBuffer::GetInputSize, &TComBuffer::SetInputSize)
          .Default(1024)
          .Prop("OutputSize", &TComBuffer::GetOutputSize, &TComBuffer::SetOutputSize)
          .Default(1024);
  return info;
}

// Copies the fields directly rather than through the setters, so nothing reaches the device here;
// SetBuffer applies the sizes afterwards. A source of another class goes to the base Assign.
void TComBuffer::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TComBuffer*>(Source);
  if (!s) return TPersistent::Assign(Source);
  FInputSize = s->FInputSize;
  FOutputSize = s->FOutputSize;
}

namespace {
// The driver takes even queue sizes.
int32_t EvenSize(int32_t value) { return value > 0 && value % 2 == 1 ? value - 1 : value; }
}  // namespace

// Odd sizes are rounded down before being stored: 1025 becomes 1024, while 1 becomes 0. Zero and
// negative values pass unchanged.
void TComBuffer::SetInputSize(int32_t Value) { Change(FInputSize, EvenSize(Value)); }
void TComBuffer::SetOutputSize(int32_t Value) { Change(FOutputSize, EvenSize(Value)); }
void TComBuffer::Changed() {
  // Nothing happens for an unlinked object. ApplyBufferSizes itself also returns while the port is
  // inactive.
  if (FComPort) FComPort->ApplyBufferSizes();
}

const TClassInfo& TComParity::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TComParity, TComSettings>("TComParity")
          .Prop("Bits", &TComParity::GetBits, &TComParity::SetBits)
          .Prop("Check", &TComParity::GetCheck, &TComParity::SetCheck)
          .Default(false)
          .Prop("Replace", &TComParity::GetReplace, &TComParity::SetReplace)
          .Default(false)
          .Prop("ReplaceChar", &TComParity::GetReplaceChar, &TComParity::SetReplaceChar)
          .Default('\0');
  return info;
}

void TComParity::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TComParity*>(Source);
  if (!s) return TPersistent::Assign(Source);
  FBits = s->FBits;
  FCheck = s->FCheck;
  FReplace = s->FReplace;
  FReplaceChar = s->FReplaceChar;
}

void TComParity::Changed() {
  // Any parity change re-sends the whole line state, because parity lives in the same device block
  // as the rest.
  if (FComPort) FComPort->ApplyLineSettings();
}

const TClassInfo& TComTimeouts::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TComTimeouts, TComSettings>("TComTimeouts")
          .Prop("ReadInterval", &TComTimeouts::GetReadInterval, &TComTimeouts::SetReadInterval)
          .Default(-1)
          .Prop("ReadTotalMultiplier", &TComTimeouts::GetReadTotalMultiplier,
                &TComTimeouts::SetReadTotalMultiplier)
          .Default(0)
          .Prop("ReadTotalConstant", &TComTimeouts::GetReadTotalConstant, &TComTimeouts::SetReadTotalConstant)
          .Default(0)
          .Prop("WriteTotalMultiplier", &TComTimeouts::GetWriteTotalMultiplier,
                &TComTimeouts::SetWriteTotalMultiplier)
          .Default(100)
          .Prop("WriteTotalConstant", &TComTimeouts::GetWriteTotalConstant,
                &TComTimeouts::SetWriteTotalConstant)
          .Default(1000);
  return info;
}

void TComTimeouts::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TComTimeouts*>(Source);
  if (!s) return TPersistent::Assign(Source);
  FReadInterval = s->FReadInterval;
  FReadTotalMultiplier = s->FReadTotalMultiplier;
  FReadTotalConstant = s->FReadTotalConstant;
  FWriteTotalMultiplier = s->FWriteTotalMultiplier;
  FWriteTotalConstant = s->FWriteTotalConstant;
}

void TComTimeouts::Changed() {
  if (FComPort) FComPort->ApplyTimeouts();
}

const TClassInfo& TComFlowControl::ClassInfo() {
  using F = TComFlowControl;
  // FlowControl is not stored because it is derived from the fields listed above it, which are
  // stored themselves.
  static const TClassInfo info =
      TClassInfo::Of<F, TComSettings>("TComFlowControl")
          .Prop("OutCTSFlow", &F::GetOutCTSFlow, &F::SetOutCTSFlow)
          .Prop("OutDSRFlow", &F::GetOutDSRFlow, &F::SetOutDSRFlow)
          .Prop("ControlDTR", &F::GetControlDTR, &F::SetControlDTR)
          .Prop("ControlRTS", &F::GetControlRTS, &F::SetControlRTS)
          .Prop("XonXoffOut", &F::GetXonXoffOut, &F::SetXonXoffOut)
          .Prop("XonXoffIn", &F::GetXonXoffIn, &F::SetXonXoffIn)
          .Prop("DSRSensitivity", &F::GetDSRSensitivity, &F::SetDSRSensitivity)
          .Default(false)
          .Prop("TxContinueOnXoff", &F::GetTxContinueOnXoff, &F::SetTxContinueOnXoff)
          .Default(false)
          .Prop("XonChar", &F::GetXonChar, &F::SetXonChar)
          .Default(char(17))
          .Prop("XoffChar", &F::GetXoffChar, &F::SetXoffChar)
          .Default(char(19))
          .Prop("FlowControl", &F::GetFlowControl, &F::SetFlowControl)
          .Stored(false);
  return info;
}

void TComFlowControl::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TComFlowControl*>(Source);
  if (!s) return TPersistent::Assign(Source);
  FOutCTSFlow = s->FOutCTSFlow;
  FOutDSRFlow = s->FOutDSRFlow;
  FControlDTR = s->FControlDTR;
  FControlRTS = s->FControlRTS;
  FXonXoffOut = s->FXonXoffOut;
  FXonXoffIn = s->FXonXoffIn;
  FDSRSensitivity = s->FDSRSensitivity;
  FTxContinueOnXoff = s->FTxContinueOnXoff;
  FXonChar = s->FXonChar;
  FXoffChar = s->FXoffChar;
}

// Classifies four fields and does not keep a value of its own. Example: RTS handshake with CTS
// output flow and neither XON/XOFF direction gives fcHardware. Both XON/XOFF directions with RTS
// disabled and no CTS flow gives fcSoftware. Any other mix gives fcCustom. DTR control and DSR
// flow are not looked at.
TFlowControl TComFlowControl::GetFlowControl() const {
  if (FControlRTS == rtsHandshake && FOutCTSFlow && !FXonXoffIn && !FXonXoffOut) return fcHardware;
  if (FControlRTS == rtsDisable && !FOutCTSFlow && FXonXoffIn && FXonXoffOut) return fcSoftware;
  if (FControlRTS == rtsDisable && !FOutCTSFlow && !FXonXoffIn && !FXonXoffOut) return fcNone;
  return fcCustom;
}

// fcCustom changes no field but still re-applies the line state. Any other value overwrites RTS
// control, CTS flow and both XON/XOFF directions. For example, fcSoftware gives RTS disabled, CTS
// flow off and XON/XOFF on both ways. DTR and DSR settings stay as they were.
void TComFlowControl::SetFlowControl(TFlowControl Value) {
  if (Value != fcCustom) {
    FControlRTS = Value == fcHardware ? rtsHandshake : rtsDisable;
    FOutCTSFlow = Value == fcHardware;
    FXonXoffIn = FXonXoffOut = Value == fcSoftware;
  }
  Changed();
}

void TComFlowControl::Changed() {
  if (FComPort) FComPort->ApplyLineSettings();
}

// ============================================================================================
// the port: lifecycle
// ============================================================================================

const TClassInfo& TCustomComPort::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TCustomComPort, TComponent>("TCustomComPort");
  return info;
}

const TClassInfo& TComPort::ClassInfo() {
  using P = TComPort;
  // While a form is loading, setting Connected only records the flag; Loaded opens the device
  // afterwards.
  static const TClassInfo info = TClassInfo::Of<P, TCustomComPort>("TComPort")
                                     .Prop("Connected", &P::GetConnected, &P::SetConnected)
                                     .Default(false)
                                     .Prop("BaudRate", &P::GetBaudRate, &P::SetBaudRate)
                                     .Prop("Port", &P::GetPort, &P::SetPort)
                                     .Object("Parity", &P::GetParity, &P::SetParity)
                                     .Prop("StopBits", &P::GetStopBits, &P::SetStopBits)
                                     .Prop("DataBits", &P::GetDataBits, &P::SetDataBits)
                                     .Prop("DiscardNull", &P::GetDiscardNull, &P::SetDiscardNull)
                                     .Default(false)
                                     .Prop("EventChar", &P::GetEventChar, &P::SetEventChar)
                                     .Default('\0')
                                     .Prop("Events", &P::GetEvents, &P::SetEvents)
                                     .Object("Buffer", &P::GetBuffer, &P::SetBuffer)
                                     .Object("FlowControl", &P::GetFlowControl, &P::SetFlowControl)
                                     .Object("Timeouts", &P::GetTimeouts, &P::SetTimeouts)
                                     .Prop("SyncMethod", &P::GetSyncMethod, &P::SetSyncMethod)
                                     .Default(smThreadSync)
                                     .Event("OnAfterOpen", &P::OnAfterOpen)
                                     .Event("OnAfterClose", &P::OnAfterClose)
                                     .Event("OnBeforeOpen", &P::OnBeforeOpen)
                                     .Event("OnBeforeClose", &P::OnBeforeClose)
                                     .Event("OnRxChar", &P::OnRxChar)
                                     .Event("OnRxBuf", &P::OnRxBuf)
                                     .Event("OnTxEmpty", &P::OnTxEmpty)
                                     .Event("OnBreak", &P::OnBreak)
                                     .Event("OnRing", &P::OnRing)
                                     .Event("OnCTSChange", &P::OnCTSChange)
                                     .Event("OnDSRChange", &P::OnDSRChange)
                                     .Event("OnRLSDChange", &P::OnRLSDChange)
                                     .Event("OnRxFlag", &P::OnRxFlag)
                                     .Event("OnError", &P::OnError)
                                     .Event("OnRx80Full", &P::OnRx80Full);
  return info;
}

// The handle starts invalid so that Inactive and CloseDevice see no device. The four settings
// objects are owned by the port and deleted in its destructor.
TCustomComPort::TCustomComPort(TComponent* AOwner)
    : TComponent(AOwner),
      FHandle(INVALID_HANDLE_VALUE),
      FBuffer(new TComBuffer),
      FParity(new TComParity),
      FTimeouts(new TComTimeouts),
      FFlowControl(new TComFlowControl) {
  ComPortMessages();  // the unit's start-up, on the UI thread
  // The back link is how each settings object's Changed reaches this port's Apply methods.
  for (TComSettings* s : std::initializer_list<TComSettings*>{FBuffer, FParity, FTimeouts, FFlowControl})
    s->FComPort = this;
}

TCustomComPort::~TCustomComPort() {
  // An owner being destroyed has lost its derived parts, and with them the handlers.
  FSilent = ComponentState().Contains(csDestroying);
  // Close can stop early with an exception. The two calls after it repeat its teardown; both
  // return at once when there is nothing left to do.
  try {
    Close();
  } catch (...) {
    // Close stopped early (AbortPendingIO failed): the thread and the device go anyway.
  }
  DestroyEventThread();
  CloseDevice();
  FConnected = false;
  delete FBuffer;
  delete FParity;
  delete FTimeouts;
  delete FFlowControl;
}

// True whenever nothing may be sent to the device. The Apply methods return on it, so settings
// changed while closed are only stored, and Open's ApplySettings sends them all.
bool TCustomComPort::Inactive() const {
  TComponentState state = ComponentState();
  return !FConnected || FHandle == INVALID_HANDLE_VALUE || state.Contains(csDesigning) ||
         state.Contains(csLoading);
}

void TCustomComPort::Open() {
  // Opening an open port, or opening at design time, does nothing.
  if (FConnected || ComponentState().Contains(csDesigning)) return;
  DoBeforeOpen();
  OpenDevice();
  // The flag is set before ApplySettings because every Apply method returns early while FConnected
  // is false. On failure, the thread, the device and the flag are undone before rethrowing, so the
  // after-open and signal hooks run only after a full success.
  FConnected = true;
  try {
    ApplySettings();
    // No event thread is made when no events are selected.
    if (!FEvents.Empty()) CreateEventThread();
  } catch (...) {
    DestroyEventThread();
    CloseDevice();
    FConnected = false;
    throw;
  }
  DoAfterOpen();
  // Handlers start from the real line states. Each of the three calls queries the modem status
  // again.
  DoCTSChange(ModemSignals().Contains(csCTS));
  DoDSRChange(ModemSignals().Contains(csDSR));
  DoRLSDChange(ModemSignals().Contains(csRLSD));
}

void TCustomComPort::Close() {
  // Closing a closed port, or closing at design time, does nothing.
  if (!FConnected || ComponentState().Contains(csDesigning)) return;
  CheckNotDelivering();
  DoCTSChange(false);
  DoDSRChange(false);
  DoRLSDChange(false);
  DoBeforeClose();
  // Pending transfers are aborted before the thread and the handle go. Before that, the line hooks
  // report the signals as dropped and the before-close hook runs while the device is still usable.
  AbortPendingIO();
  DestroyEventThread();
  CloseDevice();
  FConnected = false;
  DoAfterClose();
}

void TCustomComPort::CheckNotDelivering() {
  // Under smThreadSync the event thread waits for the handler on the UI thread; under smNone the
  // handler runs on the event thread itself.  Either way it could never be waited for.
  if (FEventThread && FEventThread->InHandler() && (!IsMainThread() || FSyncMethod == smThreadSync))
    throw EInvalidOperation("Cannot close a serial port from a handler that its event thread waits for");
}

bool TCustomComPort::TxEmptyHandled() const {
  // Only these two classes are known to keep the base hook, which does nothing without a handler.
  const std::type_info& type = typeid(*this);
  // A class derived further may override DoTxEmpty, so it counts as handled even with no handler
  // assigned. For example, a subclass of TComPort is always treated as handled.
  return bool(OnTxEmpty) || (type != typeid(TComPort) && type != typeid(TCustomComPort));
}

void TCustomComPort::CreateEventThread() {
  // Cached before the thread is made, because the thread's constructor reads it to decide whether
  // EV_TXEMPTY goes into the device mask.
  FTxEmptyHandled = TxEmptyHandled();
  // The hidden window exists only for window sync, and it is made before the thread that sends to
  // it.
  if (FSyncMethod == smWindowSync) FWindow = AllocateHWnd(TWndMethod(this, &TCustomComPort::WindowMethod));
  FEventThread = new TComThread(this);
  FThreadCreated = true;
}

void TCustomComPort::DestroyEventThread() {
  if (FThreadCreated) {
    // The pointer stays until the thread has ended: a handler still running checks it (Close).
    delete FEventThread;
    FEventThread = nullptr;
    FThreadCreated = false;
  }
  // The window goes only after the thread has ended, so no event message can arrive for a freed
  // window.
  if (FWindow) DeallocateHWnd(std::exchange(FWindow, nullptr));
}

void TCustomComPort::OpenDevice() {
  // The prefix opens the name in the device namespace. For example, port "COM12" becomes
  // \\.\COM12.
  AnsiString name = "\\\\.\\" + FPort;
  // The access is exclusive (share mode 0) and overlapped, because Transfer and the event thread
  // both pass OVERLAPPED blocks.
  FHandle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED, nullptr);
  if (FHandle == INVALID_HANDLE_VALUE) RaiseSystemError(1);
}

void TCustomComPort::CloseDevice() {
  // The exchange makes a second call, as the destructor makes after Close, do nothing.
  if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(FHandle, INVALID_HANDLE_VALUE));
}

void TCustomComPort::Loaded() {
  TComponent::Loaded();
  // A stored Connected flag means the port should now be opened. The flag is cleared first because
  // Open returns at once while FConnected is true.
  if (!FConnected || ComponentState().Contains(csDesigning)) return;
  FConnected = false;
  try {
    Open();
  } catch (...) {
    // A port that fails to open is reported through the application's handler and does not abort
    // loading the rest of the form.
    ApplicationHandleException(this);
  }
}

// ============================================================================================
// the port: settings applied to the device
// ============================================================================================

void TCustomComPort::ApplySettings() {
  // Each of the three returns on its own while the port is inactive.
  ApplyBufferSizes();
  ApplyLineSettings();
  ApplyTimeouts();
}

namespace {
// Indexed by TBaudRate, so this table must follow the order of the enumeration names. Slot 0
// (brCustom) is never read: ApplyLineSettings takes FCustomBaudRate for it.
constexpr DWORD kBaudRates[] = {0,         CBR_110,    CBR_300,    CBR_600,   CBR_1200,  CBR_2400,
                                CBR_4800,  CBR_9600,   CBR_14400,  CBR_19200, CBR_38400, CBR_56000,
                                CBR_57600, CBR_115200, CBR_128000, CBR_256000};
}  // namespace

// Builds the device block from the settings on every call, so one changed setting re-sends them
// all. The enumerations are passed as numbers. This relies on their order matching the system's
// values: parity None..Space as 0..4, stop bits 1/1.5/2 as 0..2, DTR and RTS control
// Disable/Enable/Handshake(/Toggle) as 0..2 (or 0..3).
void TCustomComPort::ApplyLineSettings() {
  if (Inactive()) return;
  DCB dcb;
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = FBaudRate == brCustom ? DWORD(FCustomBaudRate) : kBaudRates[FBaudRate];
  dcb.fBinary = 1;
  dcb.fParity = FParity->GetCheck();
  dcb.fOutxCtsFlow = FFlowControl->GetOutCTSFlow();
  dcb.fOutxDsrFlow = FFlowControl->GetOutDSRFlow();
  dcb.fDtrControl = DWORD(FFlowControl->GetControlDTR());
  dcb.fDsrSensitivity = FFlowControl->GetDSRSensitivity();
  dcb.fTXContinueOnXoff = FFlowControl->GetTxContinueOnXoff();
  dcb.fOutX = FFlowControl->GetXonXoffOut();
  dcb.fInX = FFlowControl->GetXonXoffIn();
  // Replacement of bad characters is switched on only together with parity checking; otherwise the
  // replace character is sent as 0.
  dcb.fErrorChar = FParity->GetCheck() && FParity->GetReplace();
  dcb.fNull = FDiscardNull;
  dcb.fRtsControl = DWORD(FFlowControl->GetControlRTS());
  dcb.fAbortOnError = 0;
  // Both flow limits are a quarter of the input size. For example, 1024 gives XonLim = XoffLim =
  // 256.
  dcb.XonLim = WORD(FBuffer->GetInputSize() / 4);
  dcb.XoffLim = dcb.XonLim;
  // dbFive..dbEight are 0..3, so dbEight gives 5 + 3 = 8 data bits.
  dcb.ByteSize = BYTE(5 + FDataBits);
  dcb.Parity = BYTE(FParity->GetBits());
  dcb.StopBits = BYTE(FStopBits);
  dcb.XonChar = FFlowControl->GetXonChar();
  dcb.XoffChar = FFlowControl->GetXoffChar();
  dcb.ErrorChar = dcb.fErrorChar ? FParity->GetReplaceChar() : char(0);
  dcb.EofChar = 0;
  dcb.EvtChar = FEventChar;
  if (!SetCommState(FHandle, &dcb)) RaiseSystemError(7);
}

void TCustomComPort::ApplyTimeouts() {
  if (Inactive()) return;
  COMMTIMEOUTS t;
  // Negative settings wrap to large DWORDs. The default -1 becomes MAXDWORD, which with both read
  // totals at 0 makes a read return at once with whatever is queued.
  t.ReadIntervalTimeout = DWORD(FTimeouts->GetReadInterval());
  t.ReadTotalTimeoutMultiplier = DWORD(FTimeouts->GetReadTotalMultiplier());
  t.ReadTotalTimeoutConstant = DWORD(FTimeouts->GetReadTotalConstant());
  t.WriteTotalTimeoutMultiplier = DWORD(FTimeouts->GetWriteTotalMultiplier());
  t.WriteTotalTimeoutConstant = DWORD(FTimeouts->GetWriteTotalConstant());
  if (!SetCommTimeouts(FHandle, &t)) RaiseSystemError(8);
}

void TCustomComPort::ApplyBufferSizes() {
  if (Inactive()) return;
  // These are sizes the driver is asked for, not guaranteed buffer sizes.
  if (!SetupComm(FHandle, DWORD(FBuffer->GetInputSize()), DWORD(FBuffer->GetOutputSize())))
    RaiseSystemError(9);
}

// ============================================================================================
// the port: transfers and status
// ============================================================================================

// One overlapped operation.  Its event is created signalled, so a record that started nothing
// passes the wait at once.  Closing the event first drops an operation that did not end, so the
// data it points to may go next.
struct TCustomComPort::TPendingOp {
  // Zeroed so that the offset fields are 0 and the result fields read as a finished, empty
  // operation until something starts.
  OVERLAPPED Overlapped{};
  bool Write = false;
  std::string Data;  // the bytes being written

  // A manual-reset event that starts signalled, so a wait on a record that started nothing returns
  // at once.
  TPendingOp() { Overlapped.hEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr); }
  ~TPendingOp() {
    if (Overlapped.hEvent) CloseHandle(Overlapped.hEvent);
  }
  TPendingOp(const TPendingOp&) = delete;
  TPendingOp& operator=(const TPendingOp&) = delete;
};

void TCustomComPort::BeginOp(TPendingOp* Op, bool Write, const void* Data, int32_t Count) {
  if (!Op) throw EComPort(4);
  Op->Write = Write;
  BOOL started;
  if (Write) {
    // A write sends a copy kept in the record, so the caller's buffer is free at once. A read
    // fills the caller's buffer directly, and that buffer must outlive the wait.
    Op->Data.assign(static_cast<const char*>(Data), size_t(Count));
    started = WriteFile(FHandle, Op->Data.data(), DWORD(Count), nullptr, &Op->Overlapped);
  } else {
    started = ReadFile(FHandle, const_cast<void*>(Data), DWORD(Count), nullptr, &Op->Overlapped);
  }
  // ERROR_IO_PENDING counts as started. Any other failure raises code 2 for a write or code 3 for
  // a read.
  if (!started && GetLastError() != ERROR_IO_PENDING) RaiseSystemError(Write ? 2 : 3);
}

int32_t TCustomComPort::WaitForCompletion(TPendingOp* Op) {
  if (!Op) throw EComPort(4);
  int32_t code = Op->Write ? 2 : 3;
  // The wait has no limit of its own; the device timeouts decide when a transfer ends.
  if (WaitForSingleObject(Op->Overlapped.hEvent, INFINITE) != WAIT_OBJECT_0) RaiseSystemError(code);
  DWORD count = 0;
  if (!GetOverlappedResult(FHandle, &Op->Overlapped, &count, FALSE)) RaiseSystemError(code);
  return int32_t(count);
}

// On writes the handler check is refreshed, so a TxEmpty handler bound since Open is seen.
int32_t TCustomComPort::Transfer(bool Write, const void* Data, int32_t Count) {
  if (Write) FTxEmptyHandled = TxEmptyHandled();
  auto op = std::make_unique<TPendingOp>();
  // Set even when nothing starts, so a failure in the wait reports the right direction.
  op->Write = Write;
  bool started = Count > 0;
  // Read before the write starts. It holds only when the thread currently leaves EV_TXEMPTY out of
  // its device mask.
  const bool owed = started && Write && FEventThread && FEventThread->TxEmptyOwed();
  if (started) BeginOp(op.get(), Write, Data, Count);
  // When Count is 0 or less nothing starts, and the event, signalled since creation, lets this
  // pass at once.
  int32_t done = WaitForCompletion(op.get());
  op.reset();
  // Told only after the record is gone. The thread then adds EV_TXEMPTY to its next batch, and it
  // also switches its device mask if a handler is now bound.
  if (owed) FEventThread->WriteEnded(FTxEmptyHandled.load());
  if (started && !Write) InputCount();
  return done;
}

int32_t TCustomComPort::WriteStr(const AnsiString& Str) {
  // Strings longer than INT32_MAX bytes send only their first INT32_MAX bytes. The result is the
  // count actually written.
  return Transfer(true, Str.data(), int32_t(std::min<size_t>(Str.size(), INT32_MAX)));
}

int32_t TCustomComPort::ReadStr(AnsiString& Str, int32_t Count) {
  // A negative Count becomes 0, so nothing is read and Str comes back empty.
  Str.assign(size_t(std::max(Count, 0)), '\0');
  try {
    // Str shrinks to the bytes actually read: with Count 64 and 10 bytes read, it ends with size
    // 10. On an exception it is emptied before rethrowing.
    Str.resize(size_t(Transfer(false, Str.data(), int32_t(Str.size()))));
  } catch (...) {
    Str.clear();
    throw;
  }
  return int32_t(Str.size());
}

int32_t TCustomComPort::Read(void* Buffer, int32_t Count) { return Transfer(false, Buffer, Count); }

// Returns the bytes waiting in the input queue. ClearCommError also clears the device's pending
// error flags, so errors seen here are no longer there for LineErrors.
int32_t TCustomComPort::InputCount() {
  DWORD errors = 0;
  COMSTAT stat;
  if (!ClearCommError(FHandle, &errors, &stat)) RaiseSystemError(10);
  return int32_t(stat.cbInQue);
}

TComSignals TCustomComPort::ModemSignals() {
  DWORD lines = 0;
  if (!GetCommModemStatus(FHandle, &lines)) RaiseSystemError(11);
  TComSignals signals;
  // A line counts only if its ON bit is set; for example, MS_CTS_ON alone gives {csCTS}.
  if (lines & MS_CTS_ON) signals.Include(csCTS);
  if (lines & MS_DSR_ON) signals.Include(csDSR);
  if (lines & MS_RING_ON) signals.Include(csRing);
  if (lines & MS_RLSD_ON) signals.Include(csRLSD);
  return signals;
}

// Reading the errors also clears them on the device, so each error is reported once.
TComErrors TCustomComPort::LineErrors() {
  DWORD errors = 0;
  COMSTAT stat;
  if (!ClearCommError(FHandle, &errors, &stat)) RaiseSystemError(10);
  static constexpr struct {
    DWORD Bit;
    TComError Error;
  } kErrors[] = {
      {CE_FRAME, ceFrame}, {CE_RXPARITY, ceRxParity}, {CE_OVERRUN, ceOverrun}, {CE_BREAK, ceBreak},
      {CE_IOE, ceIO},      {CE_MODE, ceMode},         {CE_RXOVER, ceRxOver},   {CE_TXFULL, ceTxFull}};
  TComErrors result;
  for (const auto& e : kErrors)
    if (errors & e.Bit) result.Include(e.Error);
  // Parity errors are hidden while parity checking is off.
  if (!FParity->GetCheck()) result.Exclude(ceRxParity);
  return result;
}

void TCustomComPort::AbortPendingIO() {
  // Only aborts outstanding transfers; queued data stays. The event thread clears the queues when
  // it ends.
  if (!PurgeComm(FHandle, PURGE_TXABORT | PURGE_RXABORT)) RaiseSystemError(5);
}

// ============================================================================================
// the port: properties
// ============================================================================================

namespace {
// Stores value when it differs; says whether it did.
template <class V>
bool Store(V& field, const V& value) {
  // Setting a property to its current value returns false, so the setters below do not touch the
  // device.
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void TCustomComPort::SetConnected(bool Value) {
  TComponentState state = ComponentState();
  // During design or loading only the flag is recorded, and Loaded opens the port later.
  if (state.Contains(csDesigning) || state.Contains(csLoading)) {
    FConnected = Value;
  } else if (Value != FConnected) {
    // Open and Close raise on failure, so FConnected changes only when they succeed.
    Value ? Open() : Close();
  }
}

void TCustomComPort::SetBaudRate(TBaudRate Value) {
  if (Store(FBaudRate, Value)) ApplyLineSettings();
}

void TCustomComPort::SetCustomBaudRate(int32_t Value) {
  if (Store(FCustomBaudRate, Value)) ApplyLineSettings();
}

void TCustomComPort::SetPort(const AnsiString& Value) {
  if (FPort == Value) return;
  // While loading, Connected is only the stored flag: no device is open yet.
  bool reopen = !Inactive();
  if (reopen) Close();
  FPort = Value;
  if (reopen) Open();
}

void TCustomComPort::SetStopBits(TStopBits Value) {
  if (Store(FStopBits, Value)) ApplyLineSettings();
}

void TCustomComPort::SetDataBits(TDataBits Value) {
  if (Store(FDataBits, Value)) ApplyLineSettings();
}

void TCustomComPort::SetDiscardNull(bool Value) {
  if (Store(FDiscardNull, Value)) ApplyLineSettings();
}

void TCustomComPort::SetEventChar(char Value) {
  if (Store(FEventChar, Value)) ApplyLineSettings();
}

void TCustomComPort::SetBuffer(TComBuffer* Value) {
  // The values are copied into the port's own object, not adopted, and the caller keeps ownership
  // of Value. Assign skips the setters, so the sizes are applied once here.
  FBuffer->Assign(Value);
  ApplyBufferSizes();
}

void TCustomComPort::SetParity(TComParity* Value) {
  FParity->Assign(Value);
  ApplyLineSettings();
}

void TCustomComPort::SetTimeouts(TComTimeouts* Value) {
  FTimeouts->Assign(Value);
  ApplyTimeouts();
}

void TCustomComPort::SetFlowControl(TComFlowControl* Value) {
  FFlowControl->Assign(Value);
  ApplyLineSettings();
}

void TCustomComPort::SetSyncMethod(TSyncMethod Value) {
  if (Value == FSyncMethod) return;
  TComponentState state = ComponentState();
  // The event thread and hidden window were built for the old method, so a change is refused with
  // code 14 while the port runs.
  if (FConnected && !state.Contains(csDesigning) && !state.Contains(csLoading)) throw EComPort(14);
  FSyncMethod = Value;
}

// ============================================================================================
// the port: events and dispatch
// ============================================================================================

#define PL_COMPORT_HOOK(Name, Params, Args) \
  void TCustomComPort::Do##Name Params {    \
    if (!FSilent) On##Name Args;            \
  }
// Each hook runs its handler unless FSilent is set, which the destructor does while an owner is
// being destroyed.
PL_COMPORT_HOOK(AfterOpen, (), (this))
PL_COMPORT_HOOK(AfterClose, (), (this))
PL_COMPORT_HOOK(BeforeOpen, (), (this))
PL_COMPORT_HOOK(BeforeClose, (), (this))
PL_COMPORT_HOOK(RxChar, (int32_t Count), (this, Count))
PL_COMPORT_HOOK(RxBuf, (const void* Buffer, int32_t Count), (this, Buffer, Count))
PL_COMPORT_HOOK(TxEmpty, (), (this))
PL_COMPORT_HOOK(Break, (), (this))
PL_COMPORT_HOOK(Ring, (), (this))
PL_COMPORT_HOOK(CTSChange, (bool OnOff), (this, OnOff))
PL_COMPORT_HOOK(DSRChange, (bool OnOff), (this, OnOff))
PL_COMPORT_HOOK(RLSDChange, (bool OnOff), (this, OnOff))
PL_COMPORT_HOOK(RxFlag, (), (this))
PL_COMPORT_HOOK(Error, (TComErrors Errors), (this, Errors))
PL_COMPORT_HOOK(Rx80Full, (), (this))
#undef PL_COMPORT_HOOK

void TCustomComPort::DispatchComEvents(TComEvents Events) {
  // Handlers run in table order, not in the order the events arrived. For example, {evRxChar,
  // evError} runs the error handler first.
  for (const TEventBit& b : kDispatchOrder)
    if (Events.Contains(b.Event)) DispatchComEvent(b.Event);
}

void TCustomComPort::DispatchComEvent(TComEvent Event) {
  switch (Event) {
    case evError:
      // The error handler runs only when LineErrors finds something.
      if (TComErrors errors = LineErrors(); !errors.Empty()) DoError(errors);
      break;
    case evRxChar:
      // The character handler runs only if bytes are still queued. A ReadStr made before dispatch
      // can leave it with nothing to report.
      if (int32_t count = InputCount(); count > 0) DoRxChar(count);
      break;
    case evTxEmpty:
      DoTxEmpty();
      break;
    case evBreak:
      DoBreak();
      break;
    case evRing:
      DoRing();
      break;
    case evCTS:
      // Reports the line's current state when the event is handled, which may differ from the
      // state that raised it.
      DoCTSChange(ModemSignals().Contains(csCTS));
      break;
    case evDSR:
      DoDSRChange(ModemSignals().Contains(csDSR));
      break;
    case evRxFlag:
      DoRxFlag();
      break;
    case evRLSD:
      DoRLSDChange(ModemSignals().Contains(csRLSD));
      break;
    case evRx80Full:
      DoRx80Full();
      break;
  }
}

void TCustomComPort::WindowMethod(TMessage& Message) {
  if (Message.Msg != CM_COMPORTEVENT) {
    // Every other message goes to the default procedure with the hidden window's handle.
    Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // The event thread goes on at once; the handler runs after it has let go.
  if (InSendMessage()) ReplyMessage(0);
  // An event that arrives after the port has closed is dropped.
  if (!FConnected) return;
  try {
    for (const TEventBit& b : kDispatchOrder)
      if (Message.WParam == b.Mask) DispatchComEvent(b.Event);
  } catch (...) {
    // Handler exceptions go to the application's handler instead of unwinding through the message
    // dispatch.
    ApplicationHandleException(this);
  }
}

// ============================================================================================
// the event thread
// ============================================================================================

const TClassInfo& TComThread::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TComThread, TThread>("TComThread");
  return info;
}

// The thread is created suspended, so the device mask is set before Execute runs. The stop event
// is manual-reset and stays set once stopped. The TX-wanted event is auto-reset, so each wake is
// consumed.
TComThread::TComThread(TCustomComPort* AComPort) : TThread(true), FComPort(AComPort) {
  FStopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  FTxWantedEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  Priority = tpNormal;
  // FMask keeps the full selection. The local mask is what the device is given now.
  FMask = EventsToMask(FComPort->FEvents);
  DWORD mask = FMask;
  // On a pseudo-terminal every command written brings the event at once: waiting for one that
  // nothing handles would wake this thread at each write only to keep it for the next batch.
  if (FComPort->FSyncMethod == smThreadSync && (mask & EV_TXEMPTY) && !FComPort->FTxEmptyHandled.load()) {
    mask &= ~DWORD(EV_TXEMPTY);
    FTxOwing = true;
  }
  // The mask is set once here. Execute changes it only when a TxEmpty handler becomes bound.
  SetCommMask(FComPort->FHandle, mask);
  Resume();
}

void TComThread::WriteEnded(bool Handled) {
  // Recorded in every case, so the next batch carries EV_TXEMPTY. The thread is woken to restore
  // the full mask only when a handler is bound.
  FTxOwed = true;
  if (Handled) SetEvent(FTxWantedEvent);
}

// Setting the stop event ends Execute's wait on handle 0, and with it the loop.
void TComThread::TerminatedSet() { SetEvent(FStopEvent); }

TComThread::~TComThread() {
  Terminate();
  // Yields once so the thread can see the stop event before the waiting starts.
  Sleep(0);
  if (FComPort->FWindow) {
    // The thread may be sending to the hidden window: answer its messages until it ends.
    while (!Finished()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_SENDMESSAGE);
  }
  WaitFor();
  // Owned here rather than by the thread procedure: a closed handle's number may be reused.
  CloseHandle(FStopEvent);
  CloseHandle(FTxWantedEvent);
}

void TComThread::Execute() {
  // Read once; the handle stays valid because the port closes it only after this thread has ended.
  HANDLE device = FComPort->FHandle;
  // Each batch wakes the UI thread: on its processor that is a switch rather than an interrupt.
  if (FComPort->FSyncMethod == smThreadSync) FollowMainThreadProcessor();
  OVERLAPPED overlapped{};
  // Manual-reset and initially signalled, like TPendingOp's event.
  overlapped.hEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  DWORD mask = 0;  // written when a pending wait completes, so it lives as long as the loop
  // Once the device has failed the thread waits only for the stop event: a failed wait would
  // otherwise complete again at once, for ever.
  bool failed = false;
  bool waitReported = false;
  // Slot 0 stops the thread, slot 1 signals device events, and slot 2 signals that a TxEmpty
  // handler was bound. The count below decides how many of them are watched.
  HANDLE handles[3] = {FStopEvent, overlapped.hEvent, FTxWantedEvent};
  for (;;) {
    // A new event wait starts on every turn of the loop unless the device has failed.
    if (!failed && !WaitCommEvent(device, &mask, &overlapped) && GetLastError() != ERROR_IO_PENDING) {
      // A queued batch is waited for first, so the error reaches the UI thread after the events
      // that came before the failure.
      FinishDelivery();
      Report(std::make_exception_ptr(EComPort(21, int32_t(GetLastError()))));
      failed = true;
    }
    // A wait fails while the system has no descriptor to give (or polls no more than its limit):
    // said once, then tried again until it works, the pending WaitCommEvent still outstanding.
    // The terminated flag ends the tries, should a wait fail before it looks at the stop event.
    const DWORD count = failed ? 1 : FTxOwing ? 3 : 2;
    DWORD woken;
    while ((woken = WaitForMultipleObjects(count, handles, FALSE, INFINITE)) == WAIT_FAILED &&
           !Terminated()) {
      // Said once for the thread's whole life, because waitReported is never cleared.
      if (!std::exchange(waitReported, true)) {
        const DWORD error = GetLastError();
        FinishDelivery();
        Report(std::make_exception_ptr(EComPort(21, int32_t(error))));
      }
      Sleep(10);
    }
    bool maskChanged = false;
    if (woken == WAIT_OBJECT_0 + 2) {
      // A handler for the transmitter-empty event is bound: the thread waits for it from now on.
      // The new mask ends the pending wait at once, unless events ended it just before.
      SetCommMask(device, FMask);
      FTxOwing = false;
      // Waits for the pending device wait to end, whether the new mask or earlier events ended it.
      WaitForSingleObject(overlapped.hEvent, INFINITE);
      maskChanged = true;
    } else if (woken != WAIT_OBJECT_0 + 1) {
      break;
    }
    DWORD unused;
    // A failed result with any error other than a lost device is ignored, and the loop starts a
    // new wait.
    if (GetOverlappedResult(device, &overlapped, &unused, FALSE)) {
      // Events that came between such an early end and the change of mask were forgotten with
      // it: their batch looks for arrived bytes and line errors all the same.
      if (maskChanged && mask != 0) mask |= FMask & (EV_RXCHAR | EV_ERR);
      if (FComPort->FSyncMethod != smThreadSync) {
        // Window sync and no sync deliver each batch at once, one batch at a time.
        FEvents = MaskToEvents(mask);
        DeliverEvents();
      } else {
        // Owed by a write made while the thread did not wait for it.
        if (FTxOwed.exchange(false)) mask |= EV_TXEMPTY;
        // Re-read on every batch, because Transfer refreshes it on each write.
        if (!FComPort->FTxEmptyHandled.load()) {
          // On a pseudo-terminal every command written brings one: a hand-over each for nothing.
          FHeldMask |= mask & EV_TXEMPTY;
          mask &= ~DWORD(EV_TXEMPTY);
        }
        if (mask != 0) {
          // Merged atomically, because the UI thread's delivery drains FPendingMask concurrently.
          // Held TX-empty bits go only with a batch that has bits of its own.
          FPendingMask.fetch_or(mask | std::exchange(FHeldMask, 0));
          // A batch the UI thread has taken runs now or ran: the new bits wait for its end.
          if (FDelivery && FTaken.load()) FinishDelivery();
          // A fresh call is queued only if no call is outstanding and bits remain, including bits
          // that the finished call's passes left behind.
          if (!FDelivery && FPendingMask.load() != 0) DeliverEvents();
        }
      }
    } else if (GetLastError() == ERROR_DEVICE_NOT_CONNECTED) {
      // A lost device ends event waiting for good; from then on only the stop event is watched.
      FinishDelivery();
      Report(std::make_exception_ptr(EComPort(21, int32_t(ERROR_DEVICE_NOT_CONNECTED))));
      failed = true;
    }
  }
  // A batch already queued runs before the thread ends (Close serves it meanwhile); at the
  // process's end it is given up.
  try {
    FinishDelivery();
  } catch (const EThread&) {
  }
  // Clears the device mask and both queues, so nothing is left for the next open.
  SetCommMask(device, 0);
  PurgeComm(device, PURGE_TXCLEAR | PURGE_RXCLEAR);
  CloseHandle(overlapped.hEvent);
}

void TComThread::DeliverEvents() {
  switch (FComPort->FSyncMethod) {
    case smThreadSync:
      // Cleared before queuing; the UI thread sets it when it starts the call, which tells the
      // event thread whether new bits can still join.
      FTaken = false;
      FDelivery.emplace([this] {
        FTaken = true;
        // What came while the handlers ran is handled in the same call, in its own pass: the
        // event thread would only wait for this call to end and queue another, a hand-over
        // each way (on a round trip, the transmitter's EV_TXEMPTY lands here).  A few passes
        // at most, so that a line that never falls silent cannot hold the UI thread here.
        for (int pass = 0; pass < kPassesPerDelivery; ++pass) {
          // The first pass always runs, and with an empty mask it dispatches nothing. At most four
          // passes run; bits still arriving after that stay pending for the event thread to queue.
          const DWORD mask = FPendingMask.exchange(0);
          if (mask == 0 && pass > 0) break;
          FEvents = MaskToEvents(mask);
          DoEvents();
        }
      });
      break;
    case smWindowSync:
      for (const TEventBit& b : kDispatchOrder)
        if (FEvents.Contains(b.Event)) SendMessageA(FComPort->FWindow, CM_COMPORTEVENT, b.Mask, 0);
      break;
    case smNone:
      // With no sync, handlers run on this thread and must not touch the UI directly.
      DoEvents();
      break;
  }
}

void TComThread::FinishDelivery() {
  // Nothing is outstanding, so there is nothing to wait for.
  if (!FDelivery) return;
  try {
    FDelivery->Wait();
  } catch (...) {
    // Reset on failure too, so a later call does not wait on the same delivery again.
    FDelivery.reset();
    throw;
  }
  FDelivery.reset();
}

void TComThread::DoEvents() {
  // Read by CheckNotDelivering to refuse a Close that would wait on this very handler.
  FInHandler = true;
  try {
    FComPort->DispatchComEvents(FEvents);
  } catch (...) {
    // A handler's exception is reported and does not end the batch's caller or the thread.
    Report(std::current_exception());
  }
  FInHandler = false;
}

void TComThread::Report(std::exception_ptr E) {
  try {
    // The report runs on the UI thread. A failure of the hand-over itself is dropped, so reporting
    // never ends the thread.
    Synchronize([this, E] { ApplicationHandleException(FComPort, E); });
  } catch (...) {
  }
}

// ============================================================================================
// settings persistence
// ============================================================================================

namespace {

// Where the settings go: the port's INI section, or the registry object's open key.
class TSettingsIO {
 public:
  virtual ~TSettingsIO() = default;
  virtual void WriteString(const AnsiString& Key, const AnsiString& Value) = 0;
  virtual void WriteInteger(const AnsiString& Key, int32_t Value) = 0;
  virtual AnsiString ReadString(const AnsiString& Key, const AnsiString& Default) = 0;
  virtual int32_t ReadInteger(const AnsiString& Key, int32_t Default) = 0;
};

class TIniSettingsIO : public TSettingsIO {
 public:
  // The section is the port's component name, as the Store and Load methods pass it.
  TIniSettingsIO(TCustomIniFile* ini, AnsiString section) : ini_(ini), section_(std::move(section)) {}
  void WriteString(const AnsiString& Key, const AnsiString& Value) override {
    ini_->WriteString(section_, Key, Value);
  }
  void WriteInteger(const AnsiString& Key, int32_t Value) override {
    ini_->WriteInteger(section_, Key, Value);
  }
  AnsiString ReadString(const AnsiString& Key, const AnsiString& Default) override {
    return ini_->ReadString(section_, Key, Default);
  }
  int32_t ReadInteger(const AnsiString& Key, int32_t Default) override {
    return ini_->ReadInteger(section_, Key, Default);
  }

 private:
  TCustomIniFile* ini_;
  AnsiString section_;
};

// Without defaults: a missing value raises the registry's error.
class TRegistrySettingsIO : public TSettingsIO {
 public:
  // Reads and writes go to the key the caller already opened; the defaults passed in are ignored.
  explicit TRegistrySettingsIO(TRegistry* registry) : registry_(registry) {}
  void WriteString(const AnsiString& Key, const AnsiString& Value) override {
    registry_->WriteString(Key, Value);
  }
  void WriteInteger(const AnsiString& Key, int32_t Value) override { registry_->WriteInteger(Key, Value); }
  AnsiString ReadString(const AnsiString& Key, const AnsiString&) override {
    return registry_->ReadString(Key);
  }
  int32_t ReadInteger(const AnsiString& Key, int32_t) override { return registry_->ReadInteger(Key); }

 private:
  TRegistry* registry_;
};

// One stored setting: a text (Text/SetText) or an integer (Int/SetInt).
struct TSettingKey {
  // The StoredProps group that must be selected for this row to be written or read.
  TStoredProp Group;
  const char* Key;
  // Each row sets exactly one pair. A non-null Text picks the string path in both StoreSettings
  // and LoadSettings.
  AnsiString (*Text)(TCustomComPort&) = nullptr;
  void (*SetText)(TCustomComPort&, const AnsiString&) = nullptr;
  int32_t (*Int)(TCustomComPort&) = nullptr;
  void (*SetInt)(TCustomComPort&, int32_t) = nullptr;
};

using P = TCustomComPort&;

// Every setting in the order it is written and read: groups basic, others, parity, buffer,
// time-outs, flow control.  CustomBaudRate is handled apart (only with a custom rate).
const TSettingKey kSettings[] = {
    {spBasic, "Port", [](P p) { return p.GetPort(); }, [](P p, const AnsiString& t) { p.SetPort(t); }},
    {spBasic, "BaudRate", [](P p) { return BaudRateToStr(p.GetBaudRate()); },
     [](P p, const AnsiString& t) { p.SetBaudRate(StrToBaudRate(t)); }},
    {spBasic, "CustomBaudRate", nullptr, nullptr, [](P p) { return p.GetCustomBaudRate(); },
     [](P p, int32_t v) { p.SetCustomBaudRate(v); }},
    {spBasic, "StopBits", [](P p) { return StopBitsToStr(p.GetStopBits()); },
     [](P p, const AnsiString& t) { p.SetStopBits(StrToStopBits(t)); }},
    {spBasic, "DataBits", [](P p) { return DataBitsToStr(p.GetDataBits()); },
     [](P p, const AnsiString& t) { p.SetDataBits(StrToDataBits(t)); }},
    {spBasic, "Parity", [](P p) { return ParityToStr(p.GetParity()->GetBits()); },
     [](P p, const AnsiString& t) { p.GetParity()->SetBits(StrToParity(t)); }},
    {spBasic, "FlowControl", [](P p) { return FlowControlToStr(p.GetFlowControl()->GetFlowControl()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetFlowControl(StrToFlowControl(t)); }},
    {spOthers, "EventChar", [](P p) { return ComCharToStr(p.GetEventChar()); },
     [](P p, const AnsiString& t) { p.SetEventChar(StrToComChar(t)); }},
    {spOthers, "DiscardNull", [](P p) { return ComBoolToStr(p.GetDiscardNull()); },
     [](P p, const AnsiString& t) { p.SetDiscardNull(StrToComBool(t)); }},
    {spParity, "Parity.Check", [](P p) { return ComBoolToStr(p.GetParity()->GetCheck()); },
     [](P p, const AnsiString& t) { p.GetParity()->SetCheck(StrToComBool(t)); }},
    {spParity, "Parity.Replace", [](P p) { return ComBoolToStr(p.GetParity()->GetReplace()); },
     [](P p, const AnsiString& t) { p.GetParity()->SetReplace(StrToComBool(t)); }},
    {spParity, "Parity.ReplaceChar", [](P p) { return ComCharToStr(p.GetParity()->GetReplaceChar()); },
     [](P p, const AnsiString& t) { p.GetParity()->SetReplaceChar(StrToComChar(t)); }},
    {spBuffer, "Buffer.OutputSize", nullptr, nullptr, [](P p) { return p.GetBuffer()->GetOutputSize(); },
     [](P p, int32_t v) { p.GetBuffer()->SetOutputSize(v); }},
    {spBuffer, "Buffer.InputSize", nullptr, nullptr, [](P p) { return p.GetBuffer()->GetInputSize(); },
     [](P p, int32_t v) { p.GetBuffer()->SetInputSize(v); }},
    {spTimeouts, "Timeouts.ReadInterval", nullptr, nullptr,
     [](P p) { return p.GetTimeouts()->GetReadInterval(); },
     [](P p, int32_t v) { p.GetTimeouts()->SetReadInterval(v); }},
    {spTimeouts, "Timeouts.ReadTotalConstant", nullptr, nullptr,
     [](P p) { return p.GetTimeouts()->GetReadTotalConstant(); },
     [](P p, int32_t v) { p.GetTimeouts()->SetReadTotalConstant(v); }},
    {spTimeouts, "Timeouts.ReadTotalMultiplier", nullptr, nullptr,
     [](P p) { return p.GetTimeouts()->GetReadTotalMultiplier(); },
     [](P p, int32_t v) { p.GetTimeouts()->SetReadTotalMultiplier(v); }},
    {spTimeouts, "Timeouts.WriteTotalConstant", nullptr, nullptr,
     [](P p) { return p.GetTimeouts()->GetWriteTotalConstant(); },
     [](P p, int32_t v) { p.GetTimeouts()->SetWriteTotalConstant(v); }},
    {spTimeouts, "Timeouts.WriteTotalMultiplier", nullptr, nullptr,
     [](P p) { return p.GetTimeouts()->GetWriteTotalMultiplier(); },
     [](P p, int32_t v) { p.GetTimeouts()->SetWriteTotalMultiplier(v); }},
    {spFlowControl, "FlowControl.ControlRTS",
     [](P p) { return RTSToStr(p.GetFlowControl()->GetControlRTS()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetControlRTS(StrToRTS(t)); }},
    {spFlowControl, "FlowControl.ControlDTR",
     [](P p) { return DTRToStr(p.GetFlowControl()->GetControlDTR()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetControlDTR(StrToDTR(t)); }},
    {spFlowControl, "FlowControl.DSRSensitivity",
     [](P p) { return ComBoolToStr(p.GetFlowControl()->GetDSRSensitivity()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetDSRSensitivity(StrToComBool(t)); }},
    {spFlowControl, "FlowControl.OutCTSFlow",
     [](P p) { return ComBoolToStr(p.GetFlowControl()->GetOutCTSFlow()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetOutCTSFlow(StrToComBool(t)); }},
    {spFlowControl, "FlowControl.OutDSRFlow",
     [](P p) { return ComBoolToStr(p.GetFlowControl()->GetOutDSRFlow()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetOutDSRFlow(StrToComBool(t)); }},
    {spFlowControl, "FlowControl.TxContinueOnXoff",
     [](P p) { return ComBoolToStr(p.GetFlowControl()->GetTxContinueOnXoff()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetTxContinueOnXoff(StrToComBool(t)); }},
    {spFlowControl, "FlowControl.XonXoffIn",
     [](P p) { return ComBoolToStr(p.GetFlowControl()->GetXonXoffIn()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetXonXoffIn(StrToComBool(t)); }},
    {spFlowControl, "FlowControl.XonXoffOut",
     [](P p) { return ComBoolToStr(p.GetFlowControl()->GetXonXoffOut()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetXonXoffOut(StrToComBool(t)); }},
    {spFlowControl, "FlowControl.XoffChar",
     [](P p) { return ComCharToStr(p.GetFlowControl()->GetXoffChar()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetXoffChar(StrToComChar(t)); }},
    {spFlowControl, "FlowControl.XonChar", [](P p) { return ComCharToStr(p.GetFlowControl()->GetXonChar()); },
     [](P p, const AnsiString& t) { p.GetFlowControl()->SetXonChar(StrToComChar(t)); }},
};

// Matched by key text, since this one row depends on the baud rate row.
bool IsCustomRateKey(const TSettingKey& s) { return std::strcmp(s.Key, "CustomBaudRate") == 0; }

void StoreSettings(TCustomComPort& port, TSettingsIO& io) {
  for (const TSettingKey& s : kSettings) {
    // Rows whose group is not selected in StoredProps are skipped both when writing and when
    // reading.
    if (!port.GetStoredProps().Contains(s.Group)) continue;
    // The custom rate is written only while the rate is brCustom, so a file written with a
    // standard rate has no such key.
    if (IsCustomRateKey(s) && port.GetBaudRate() != brCustom) continue;
    s.Text ? io.WriteString(s.Key, s.Text(port)) : io.WriteInteger(s.Key, s.Int(port));
  }
}

// Rows are applied in table order, each through its setter, and each setter reaches the device at
// once if the port is open. Port comes first, so a reopen on a new device happens before the other
// values are applied. BaudRate precedes CustomBaudRate, so the rate just loaded decides whether
// the custom rate is read.
void LoadSettings(TCustomComPort& port, TSettingsIO& io) {
  for (const TSettingKey& s : kSettings) {
    if (!port.GetStoredProps().Contains(s.Group)) continue;
    if (IsCustomRateKey(s)) {
      // An INI file without the key gives 9600.
      if (port.GetBaudRate() == brCustom) s.SetInt(port, io.ReadInteger(s.Key, 9600));
      continue;
    }
    // The current value is the default. For example, an INI section with no StopBits key reads
    // back StopBitsToStr of the present value and leaves it unchanged.
    s.Text ? s.SetText(port, io.ReadString(s.Key, s.Text(port)))
           : s.SetInt(port, io.ReadInteger(s.Key, s.Int(port)));
  }
}

}  // namespace

void TCustomComPort::StoreToRegistry(TRegistry* Registry) {
  TRegistrySettingsIO io(Registry);
  StoreSettings(*this, io);
}

void TCustomComPort::StoreToIniFile(TCustomIniFile* IniFile) {
  TIniSettingsIO io(IniFile, GetName());
  StoreSettings(*this, io);
}

void TCustomComPort::LoadFromRegistry(TRegistry* Registry) {
  TRegistrySettingsIO io(Registry);
  LoadSettings(*this, io);
}

void TCustomComPort::LoadFromIniFile(TCustomIniFile* IniFile) {
  TIniSettingsIO io(IniFile, GetName());
  LoadSettings(*this, io);
}

// ============================================================================================
// text conversions
// ============================================================================================

namespace {

// Compares without regard to case, and the matching index becomes the enumeration value, so each
// text table must follow its enumeration's order. For example, "even" matches index 2 and gives
// prEven; unknown text such as "9601" gives the fallback.
template <class E, size_t N>
E FromText(const AnsiString& text, const char* const (&texts)[N], E fallback) {
  AnsiString upper = UpperCase(text);
  for (size_t i = 0; i < N; ++i)
    if (upper == UpperCase(texts[i])) return E(i);
  return fallback;
}

// Follows TBaudRate's order, from brCustom to br256000.
constexpr const char* kBaudRateTexts[] = {"Custom", "110",    "300",    "600",   "1200",  "2400",
                                          "4800",   "9600",   "14400",  "19200", "38400", "56000",
                                          "57600",  "115200", "128000", "256000"};
constexpr const char* kStopBitsTexts[] = {"1", "1.5", "2"};
constexpr const char* kDataBitsTexts[] = {"5", "6", "7", "8"};
constexpr const char* kParityTexts[] = {"None", "Odd", "Even", "Mark", "Space"};
constexpr const char* kFlowControlTexts[] = {"Hardware", "Software", "None", "Custom"};
constexpr const char* kRTSTexts[] = {"Disable", "Enable", "Handshake", "Toggle"};
constexpr const char* kDTRTexts[] = {"Disable", "Enable", "Handshake"};

}  // namespace

AnsiString BaudRateToStr(TBaudRate Value) { return kBaudRateTexts[Value]; }
TBaudRate StrToBaudRate(const AnsiString& Text) { return FromText(Text, kBaudRateTexts, br9600); }
AnsiString StopBitsToStr(TStopBits Value) { return kStopBitsTexts[Value]; }
TStopBits StrToStopBits(const AnsiString& Text) { return FromText(Text, kStopBitsTexts, sbOneStopBit); }
AnsiString DataBitsToStr(TDataBits Value) { return kDataBitsTexts[Value]; }
TDataBits StrToDataBits(const AnsiString& Text) { return FromText(Text, kDataBitsTexts, dbEight); }
AnsiString ParityToStr(TParityBits Value) { return kParityTexts[Value]; }
TParityBits StrToParity(const AnsiString& Text) { return FromText(Text, kParityTexts, prNone); }
AnsiString FlowControlToStr(TFlowControl Value) { return kFlowControlTexts[Value]; }
// Unknown text gives fcCustom, which SetFlowControl treats as leaving the individual fields alone.
TFlowControl StrToFlowControl(const AnsiString& Text) { return FromText(Text, kFlowControlTexts, fcCustom); }
AnsiString RTSToStr(TRTSFlowControl Value) { return kRTSTexts[Value]; }
TRTSFlowControl StrToRTS(const AnsiString& Text) { return FromText(Text, kRTSTexts, rtsDisable); }
AnsiString DTRToStr(TDTRFlowControl Value) { return kDTRTexts[Value]; }
TDTRFlowControl StrToDTR(const AnsiString& Text) { return FromText(Text, kDTRTexts, dtrDisable); }

AnsiString ComBoolToStr(bool Value) { return Value ? "Yes" : "No"; }
// Only "yes", in any case, is true; every other text, the empty one included, is false.
bool StrToComBool(const AnsiString& Text) { return UpperCase(Text) == "YES"; }

AnsiString ComCharToStr(char Value) {
  auto code = uint8_t(Value);
  // Codes 33..127 are written as the character itself, and all others as '#' and the decimal code.
  // For example, 'A' gives "A", 17 gives "#17" and a space gives "#32".
  return code >= 33 && code <= 127 ? AnsiString(1, Value) : "#" + IntToStr(code);
}

char StrToComChar(const AnsiString& Text) {
  if (Text.empty()) return 0;
  // A lone "#" is the character '#' itself, since the size check sends it to the last line.
  if (Text.size() > 1 && Text[0] == '#') {
    // A number that no character has is no character either.
    int32_t code = StrToIntDef(Text.substr(1), 0);
    // For example, "#19" gives 19; "#300", "#-1" and "#x" all give 0.
    return code >= 0 && code <= 255 ? char(code) : char(0);
  }
  // Any other text stands for its first character, so "AB" gives 'A'.
  return Text[0];
}
