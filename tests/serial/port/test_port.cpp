// The port object: opening and closing, blocking transfers over pseudo-terminals, the settings
// objects and how they reach the device, status queries, errors, and stored definitions.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "platform/os/comm/Comm.h"
#include "platform/os/comm/PtyPair.h"
#include "platform/runtime/FormText.h"
#include "tests/serial/SerialTestUtil.h"

namespace {

using namespace serial_test;

// A port on a pseudo-terminal whose master end the test plays.
class PtyPort : public ::testing::Test {
 protected:
  // Each test gets a new pseudo-terminal and a closed port aimed at its slave end, so every test
  // opens the port itself and can first choose whether an event thread runs.
  void SetUp() override { port.SetPort(pty.SlavePath()); }
  // Members are destroyed in reverse order, so the port is destroyed (and closes) before the
  // pseudo-terminal it uses goes away.
  TPtyPair pty;
  // Built without an owner, so the fixture alone destroys it.
  TComPort port{nullptr};
};

// A port on the serial layer's test device.
class FakePort : public ::testing::Test {
 protected:
  // The port only stores the test device's name here; nothing is claimed until a test calls Open.
  void SetUp() override { port.SetPort(fake.Name()); }
  // Reads what the device actually holds through the port's handle, so tests check what reached
  // the device and not only the port's own properties.
  DCB State() {
    DCB dcb;
    EXPECT_TRUE(GetCommState(port.Handle(), &dcb));
    return dcb;
  }
  // Declared before the port so that the port is destroyed first and releases the device while it
  // still exists.
  TFakeScope fake;
  TComPort port{nullptr};
};

// ------------------------------------------------------------------------ open and close

TEST_F(FakePort, OpenAndCloseRaiseTheirEventsInOrderWithTheRealLineStates) {
  // CTS and RLSD on with DSR off, which is why the open log below reads CTS:1, DSR:0, RLSD:1.
  fake->SetModemLines(MS_CTS_ON | MS_RLSD_ON);
  port.SetEvents({});  // no event thread: only Open and Close speak
  TEventLog log(port);
  port.Open();
  EXPECT_TRUE(port.GetConnected());
  EXPECT_TRUE(fake->Claimed());
  // Line states are reported after AfterOpen, read from the device.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"BeforeOpen", "AfterOpen", "CTS:1", "DSR:0", "RLSD:1"}));
  port.Open();  // already open: nothing
  EXPECT_TRUE(log.Take().empty());
  port.Close();
  EXPECT_FALSE(port.GetConnected());
  EXPECT_FALSE(fake->Claimed());
  // On close the states drop to 0 and are reported before BeforeClose.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"CTS:0", "DSR:0", "RLSD:0", "BeforeClose", "AfterClose"}));
  port.Close();
  EXPECT_TRUE(log.Take().empty());
  // Connected is the same switch.
  port.SetConnected(true);
  EXPECT_TRUE(fake->Claimed());
  port.SetConnected(false);
  EXPECT_FALSE(fake->Claimed());
}

// Code 1 is the port's open failure; WinCode carries the system's code, which the message also
// embeds.
TEST(Port, AMissingDeviceRaisesCode1WithTheSystemsFileNotFound) {
  TComPort port(nullptr);
  port.SetPort("ttyNoSuchDevice7");
  TEventLog log(port);
  try {
    port.Open();
    FAIL() << "opened a missing device";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.Code, 1);
    EXPECT_EQ(e.WinCode, 2);
    EXPECT_EQ(e.Message, "Unable to open com port (win error code: 2)");
  }
  EXPECT_FALSE(port.GetConnected());
  // BeforeOpen was raised before the failure; AfterOpen and the line states never come.
  EXPECT_EQ(log.Take(), std::vector<std::string>{"BeforeOpen"});
}

// A port another handle holds fails as the system says it (access denied, in the message too);
// the lock's own error stays beside it, so that a caller can tell it from a port it may not open.
TEST_F(PtyPort, APortHeldByAnotherRaisesAccessDeniedWithTheReasonBeside) {
  // A second port takes the same slave end first, with no event thread, so that this fixture's
  // port finds it held.
  TComPort holder(nullptr);
  holder.SetPort(pty.SlavePath());
  holder.SetEvents({});
  holder.Open();
  try {
    port.Open();
    FAIL() << "opened a port another holds";
  } catch (const EComPort& e) {
    EXPECT_EQ(e.Code, 1);
    EXPECT_EQ(e.WinCode, int32_t(ERROR_ACCESS_DENIED));
    // SysErrno keeps the lock's own error next to the translated WinCode 5.
    EXPECT_EQ(e.SysErrno, EBUSY);
    EXPECT_EQ(e.Message, "Unable to open com port (win error code: 5)");
  }
  EXPECT_FALSE(port.GetConnected());
}

TEST_F(FakePort, AFailedApplyDuringOpenClosesTheDeviceAgain) {
  port.SetStopBits(sbOne5StopBits);  // the line takes 1.5 stop bits only with 5 data bits
  try {
    port.Open();
    FAIL() << "opened with settings the line refuses";
  } catch (const EComPort& e) {
    // Code 7 marks a failure to apply settings, both during Open and on an open port.
    EXPECT_EQ(e.Code, 7);
    EXPECT_EQ(e.WinCode, int32_t(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(port.GetConnected());
  // The failed apply also released the device, so it is not left claimed.
  EXPECT_FALSE(fake->Claimed());
  // With five data bits the same stop bits are accepted, which shows the refusal came from the
  // combination and the port can still open afterwards.
  port.SetDataBits(dbFive);
  port.Open();
  EXPECT_EQ(State().StopBits, ONE5STOPBITS);
}

// A device that keeps its framing while it reports success must not leave the port claiming a
// line it does not have: every setting is read back.
TEST_F(FakePort, SettingsTheDeviceSilentlyKeepsAreThePortsError) {
  // The fake keeps its framing while reporting success, so only reading the settings back can
  // notice the mismatch.
  fake->SetKeepsFraming(true);
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"data bits", [&] { port.SetDataBits(dbSeven); }},
      {"parity", [&] { port.GetParity()->SetBits(prEven); }},
      {"stop bits", [&] { port.SetStopBits(sbTwoStopBits); }},
  };
  // Each case starts from a closed 8N1 port and changes exactly one framing setting, so each
  // failure is blamed on that setting alone.
  for (const Case& c : cases) {
    // Closing a closed port does nothing (as shown in the first test), so this is harmless after a
    // failed Open.
    port.Close();
    port.SetDataBits(dbEight);
    port.GetParity()->SetBits(prNone);
    port.SetStopBits(sbOneStopBit);
    c.change();
    try {
      port.Open();
      FAIL() << "opened although the device kept its " << c.what;
    } catch (const EComPort& e) {
      EXPECT_EQ(e.Code, 7) << c.what;
      // Framing the device ignored is reported as not supported, unlike the invalid-parameter
      // refusal above, though both use Code 7.
      EXPECT_EQ(e.WinCode, int32_t(ERROR_NOT_SUPPORTED)) << c.what;
    }
    EXPECT_FALSE(port.GetConnected()) << c.what;
  }
  // A new rate is taken, and the framing it kept matches what is asked: the port opens.
  port.SetStopBits(sbOneStopBit);
  // After the loop the framing is 8N1 again, which the device kept anyway; only the rate changes,
  // and the device takes it.
  port.SetBaudRate(br38400);
  port.Open();
  EXPECT_EQ(State().BaudRate, 38400u);
  // On an open port a framing change is applied at once, so the kept data bits raise here rather
  // than at the next Open.
  EXPECT_THROW(port.SetDataBits(dbSix), EComPort);
}

TEST_F(FakePort, ChangingPortReopensAnOpenPortAndTheSameTextDoesNothing) {
  TFakeScope other;
  port.SetEvents({});
  port.Open();
  // Attached after Open, so only what follows is logged.
  TEventLog log(port);
  // The same name text as the current one triggers no close or reopen.
  port.SetPort(fake.Name());
  EXPECT_TRUE(log.Take().empty());
  // A different name on an open port closes the old device and opens the new one, with the full
  // event sequence for both.
  port.SetPort(other.Name());
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"CTS:0", "DSR:0", "RLSD:0", "BeforeClose", "AfterClose",
                                                  "BeforeOpen", "AfterOpen", "CTS:0", "DSR:0", "RLSD:0"}));
  EXPECT_FALSE(fake->Claimed());
  EXPECT_TRUE(other->Claimed());
  port.Close();
  port.SetPort(fake.Name());  // closed: stored for the next Open
  EXPECT_FALSE(fake->Claimed());
}

TEST_F(FakePort, TheDestructorClosesAndAnOwnersDestructionRaisesNoEvents) {
  auto own = std::make_unique<TComPort>(nullptr);
  own->SetPort(fake.Name());
  own->Open();
  TEventLog log(*own);
  // Destroying an open port runs the same close sequence with all its events.
  own.reset();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"CTS:0", "DSR:0", "RLSD:0", "BeforeClose", "AfterClose"}));
  EXPECT_FALSE(fake->Claimed());

  // The owner's handlers are gone by the time it frees the port.
  auto owner = std::make_unique<TComponent>(nullptr);
  // The owner frees this port when the owner itself is destroyed, so it is never deleted here.
  auto* owned = new TComPort(owner.get());
  owned->SetPort(fake.Name());
  owned->Open();
  TEventLog silent(*owned);
  // Freeing the owner closes the device without raising any events.
  owner.reset();
  EXPECT_TRUE(silent.Take().empty());
  EXPECT_FALSE(fake->Claimed());
}

// ------------------------------------------------------------------------ transfers

TEST_F(PtyPort, WritesAndReadsCarryEveryByteValueUnchanged) {
  port.SetEvents({});
  port.Open();
  std::string bytes;
  // Seven is odd and so shares no factor with 256, so every byte value appears four times in 1024
  // bytes; for example i = 37 gives 259 % 256 = 3.
  for (int i = 0; i < 1024; ++i) bytes.push_back(char(i * 7 % 256));
  EXPECT_EQ(port.WriteStr(bytes), 1024);
  EXPECT_EQ(pty.Receive(bytes.size(), 2000), bytes);
  ASSERT_TRUE(pty.Send(bytes));
  std::string got, part;
  // A read returns only what is already queued, so reads repeat until every byte has come back;
  // ReadStr replaces part, so each round appends it to got.
  ASSERT_TRUE(PumpUntil([&] {
    port.ReadStr(part, 300);
    got += part;
    return got.size() >= bytes.size();
  }));
  EXPECT_EQ(got, bytes);
}

TEST_F(PtyPort, EmptyWritesAndZeroReadsStartNothing) {
  port.SetEvents({});
  port.Open();
  ASSERT_TRUE(pty.Send("xy"));
  // Waiting until both bytes are queued lets the final count show that the zero and negative reads
  // took nothing.
  ASSERT_TRUE(PumpUntil([&] { return port.InputCount() == 2; }));
  EXPECT_EQ(port.WriteStr(""), 0);
  // Nothing reached the master end from the empty write.
  EXPECT_EQ(pty.Receive(1, 50), "");
  // A negative count is treated like zero: nothing is read, 0 is returned and the string is
  // emptied.
  for (int32_t count : {0, -5}) {
    AnsiString s = "old";
    EXPECT_EQ(port.ReadStr(s, count), 0);
    EXPECT_EQ(s, "");
    // With a count that is not positive, the null buffer is never written.
    EXPECT_EQ(port.Read(nullptr, count), 0);
  }
  EXPECT_EQ(port.InputCount(), 2);
}

TEST_F(PtyPort, AReadReturnsWhatIsQueuedAtOnce) {
  port.SetEvents({});
  port.Open();
  ASSERT_TRUE(pty.Send("abc"));
  ASSERT_TRUE(PumpUntil([&] { return port.InputCount() == 3; }));
  AnsiString s;
  // Ten bytes are asked for, but the three that are queued are returned without waiting for more.
  EXPECT_EQ(port.ReadStr(s, 10), 3);
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(port.InputCount(), 0);
  ASSERT_TRUE(pty.Send("defg"));
  ASSERT_TRUE(PumpUntil([&] { return port.InputCount() == 4; }));
  // Zero-filled so that the two bytes read form a terminated string.
  char buffer[10] = {};
  EXPECT_EQ(port.Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer), "de");
  // The two bytes the previous read left queued are returned.
  EXPECT_EQ(port.ReadStr(s, 10), 2);
  EXPECT_EQ(s, "fg");
}

TEST_F(FakePort, FailedTransfersRaiseAndLeaveThePortOpen) {
  port.SetEvents({});
  port.Open();
  fake->HangUp();
  try {
    port.WriteStr("VOLT?\n");
    FAIL() << "wrote to a hung-up line";
  } catch (const EComPort& e) {
    // A write failure is Code 2; a failed read is Code 3, as the closed-port table below shows.
    EXPECT_EQ(e.Code, 2);
    EXPECT_EQ(e.WinCode, int32_t(ERROR_DEVICE_NOT_CONNECTED));
  }
  AnsiString s;
  // The target string is emptied even though the read fails.
  EXPECT_THROW(port.ReadStr(s, 5), EComPort);
  EXPECT_EQ(s, "");
  // Transfer failures leave the port open; only Close releases the device.
  EXPECT_TRUE(port.GetConnected());
  port.Close();
  EXPECT_FALSE(fake->Claimed());
  // A closed port has no device: every call reports the invalid handle.
  struct {
    std::function<void()> call;
    int32_t code;
  } closed[] = {{[&] { port.WriteStr("x"); }, 2},   {[&] { port.ReadStr(s, 1); }, 3},
                {[&] { port.InputCount(); }, 10},   {[&] { port.LineErrors(); }, 10},
                {[&] { port.ModemSignals(); }, 11}, {[&] { port.AbortPendingIO(); }, 5}};
  for (auto& c : closed) {
    try {
      c.call();
      // ADD_FAILURE rather than FAIL, so a missing error does not end the test and the remaining
      // calls are still checked.
      ADD_FAILURE() << "no error for code " << c.code;
    } catch (const EComPort& e) {
      EXPECT_EQ(e.Code, c.code);
      EXPECT_EQ(e.WinCode, int32_t(ERROR_INVALID_HANDLE));
    }
  }
}

// ------------------------------------------------------------------------ status

TEST_F(FakePort, LineErrorsReportParityErrorsOnlyWhileParityIsChecked) {
  port.SetEvents({});
  port.Open();
  // Runs once without and once with the parity check, and the same events are injected each time.
  for (bool check : {false, true}) {
    port.GetParity()->SetCheck(check);
    // One event of each kind; the parity one is reported only while parity is checked.
    fake->AddLineEvents({.Frame = 1, .Parity = 1, .Overrun = 1, .Break = 1});
    TComErrors expected{ceFrame, ceOverrun, ceBreak};
    if (check) expected.Include(ceRxParity);
    EXPECT_EQ(port.LineErrors().Mask(), expected.Mask()) << check;
    // A second read straight after is empty because reading clears the errors.
    EXPECT_TRUE(port.LineErrors().Empty()) << "reading clears them";
  }
  // MS_DSR_ON and MS_RING_ON arrive as csDSR and csRing.
  fake->SetModemLines(MS_DSR_ON | MS_RING_ON);
  EXPECT_EQ(port.ModemSignals().Mask(), (TComSignals{csDSR, csRing}).Mask());
}

// ------------------------------------------------------------------------ settings objects

TEST(ComBuffer, OddPositiveSizesAreStoredOneLess) {
  struct {
    int32_t given, stored;
  } cases[] = {{1025, 1024}, {4097, 4096}, {-3, -3}, {1, 0}, {2, 2}, {0, 0}};
  TComBuffer b;
  for (auto c : cases) {
    b.SetInputSize(c.given);
    b.SetOutputSize(c.given);
    EXPECT_EQ(b.GetInputSize(), c.stored) << c.given;
    EXPECT_EQ(b.GetOutputSize(), c.stored) << c.given;
  }
}

// Hardware needs RTS handshake with CTS and no Xon/Xoff; Software needs RTS disabled, no CTS and
// Xon/Xoff both ways; None needs all four off; any other mix, such as RTS disabled with CTS on, is
// Custom.
TEST(ComFlowControl, FlowControlIsDerivedFromRtsCtsAndXonXoff) {
  struct {
    TRTSFlowControl rts;
    bool cts, xonIn, xonOut;
    TFlowControl derived;
  } cases[] = {
      {rtsHandshake, true, false, false, fcHardware}, {rtsDisable, false, true, true, fcSoftware},
      {rtsDisable, false, false, false, fcNone},      {rtsHandshake, false, false, false, fcCustom},
      {rtsEnable, true, false, false, fcCustom},      {rtsDisable, false, true, false, fcCustom},
      {rtsHandshake, true, true, true, fcCustom},     {rtsDisable, true, false, false, fcCustom},
  };
  // A single object is reused, but every case sets all four fields, so nothing carries over
  // between cases.
  TComFlowControl f;
  for (auto c : cases) {
    f.SetControlRTS(c.rts);
    f.SetOutCTSFlow(c.cts);
    f.SetXonXoffIn(c.xonIn);
    f.SetXonXoffOut(c.xonOut);
    EXPECT_EQ(f.GetFlowControl(), c.derived) << int(c.rts) << c.cts << c.xonIn << c.xonOut;
  }
}

TEST(ComFlowControl, AssigningFlowControlSetsOnlyItsFourFields) {
  TComFlowControl f;
  f.SetControlDTR(dtrHandshake);
  f.SetDSRSensitivity(true);
  f.SetXonXoffIn(true);
  // The Xon input set above is cleared, while the DTR control and DSR sensitivity stay.
  f.SetFlowControl(fcHardware);
  EXPECT_EQ(f.GetControlRTS(), rtsHandshake);
  EXPECT_TRUE(f.GetOutCTSFlow());
  EXPECT_FALSE(f.GetXonXoffIn() || f.GetXonXoffOut());
  EXPECT_EQ(f.GetControlDTR(), dtrHandshake);
  EXPECT_TRUE(f.GetDSRSensitivity());
  // DSR output flow is not one of the four fields, so the derived value stays Hardware.
  f.SetOutDSRFlow(true);
  EXPECT_EQ(f.GetFlowControl(), fcHardware);
  f.SetXonXoffIn(true);
  EXPECT_EQ(f.GetFlowControl(), fcCustom);
  // Choosing Custom changes no field: Xon input and CTS flow stay as they were.
  f.SetFlowControl(fcCustom);
  EXPECT_TRUE(f.GetXonXoffIn() && f.GetOutCTSFlow());
  f.SetFlowControl(fcSoftware);
  EXPECT_EQ(f.GetFlowControl(), fcSoftware);
  EXPECT_TRUE(f.GetOutDSRFlow());
  f.SetFlowControl(fcNone);
  EXPECT_EQ(f.GetFlowControl(), fcNone);
}

TEST(ComSettings, AssignCopiesWithinAClassAndRefusesAnother) {
  TComTimeouts a, b;
  a.SetReadInterval(5);
  a.SetWriteTotalConstant(7);
  // Within one class Assign copies the fields.
  b.Assign(&a);
  EXPECT_EQ(b.GetReadInterval(), 5);
  EXPECT_EQ(b.GetWriteTotalConstant(), 7);
  TComParity p;
  // Across classes it throws EConvertError and leaves the target unchanged.
  EXPECT_THROW(p.Assign(&a), EConvertError);
  EXPECT_EQ(p.GetBits(), prNone);
}

// ------------------------------------------------------------------------ the line settings

TEST_F(FakePort, TheLineSettingsRecordFollowsTheProperties) {
  // Opened with defaults: 9600 baud, 8N1, binary, Xon/Xoff limits of 256, Xon 17, Xoff 19, DTR
  // disabled.
  port.SetEvents({});
  port.Open();
  DCB dcb = State();
  EXPECT_EQ(dcb.DCBlength, 28u);
  EXPECT_EQ(dcb.BaudRate, 9600u);
  EXPECT_EQ(dcb.fBinary, 1u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_EQ(dcb.XonLim, 256);
  EXPECT_EQ(dcb.XoffLim, 256);
  EXPECT_EQ(dcb.XonChar, 17);
  EXPECT_EQ(dcb.XoffChar, 19);
  EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_DISABLE);

  // Changes on an open port reach the device at once; the Xon/Xoff limits follow the input
  // size when the line settings are applied next.
  port.GetBuffer()->SetInputSize(4097);
  // The 4097 above is stored as 4096, and the next apply reads back an XonLim of 1024, a quarter
  // of it.
  port.SetBaudRate(br19200);
  port.SetDataBits(dbSeven);
  port.SetStopBits(sbTwoStopBits);
  port.GetParity()->SetBits(prEven);
  port.GetParity()->SetCheck(true);
  // Hardware flow shows on the device as CTS output flow and RTS handshake.
  port.GetFlowControl()->SetFlowControl(fcHardware);
  port.GetFlowControl()->SetControlDTR(dtrEnable);
  port.SetEventChar('\n');
  port.SetDiscardNull(true);
  dcb = State();
  EXPECT_EQ(dcb.BaudRate, 19200u);
  EXPECT_EQ(dcb.ByteSize, 7);
  EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
  EXPECT_EQ(dcb.Parity, EVENPARITY);
  EXPECT_EQ(dcb.fParity, 1u);
  EXPECT_EQ(dcb.fOutxCtsFlow, 1u);
  EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_HANDSHAKE);
  EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_ENABLE);
  EXPECT_EQ(dcb.EvtChar, '\n');
  EXPECT_EQ(dcb.fNull, 1u);
  EXPECT_EQ(dcb.XonLim, 1024);
  // The error character stays off until replacing is switched on.
  EXPECT_EQ(dcb.fErrorChar, 0u);
  EXPECT_EQ(dcb.ErrorChar, 0);
  // The replacement character is set first, so the apply that switches replacing on carries it.
  port.GetParity()->SetReplaceChar('?');
  port.GetParity()->SetReplace(true);
  EXPECT_EQ(State().fErrorChar, 1u);
  EXPECT_EQ(State().ErrorChar, '?');
  // The fake records the last settings it was given, so what the port applied can be checked apart
  // from the DCB.
  TLineSettings line = fake->LastSettings();
  EXPECT_EQ(line.BaudRate, 19200u);
  EXPECT_TRUE(line.HardwareFlow);
}

TEST_F(FakePort, ACustomRateIsUsedOnlyWithBrCustom) {
  struct {
    TBaudRate rate;
    int32_t custom;
    DWORD expected;
  } cases[] = {{brCustom, 115200, 115200},
               {br9600, 115200, 9600},
               {brCustom, 31250, 31250},
               {br256000, 31250, 256000},
               {br110, 9600, 110}};
  port.SetEvents({});
  port.Open();
  for (auto c : cases) {
    port.SetBaudRate(c.rate);
    // The custom value is set after the rate, so it only counts under brCustom: br9600 with 115200
    // still gives 9600.
    port.SetCustomBaudRate(c.custom);
    EXPECT_EQ(State().BaudRate, c.expected) << int(c.rate) << " " << c.custom;
    EXPECT_EQ(fake->LastSettings().BaudRate, c.expected);
  }
}

TEST_F(FakePort, AFailedApplyOnAnOpenPortKeepsThePortOpenAndTheValue) {
  port.SetEvents({});
  port.Open();
  // The refused value stays in the property, while the device keeps one stop bit and the port
  // stays open.
  EXPECT_THROW(port.SetStopBits(sbOne5StopBits), EComPort);
  EXPECT_EQ(port.GetStopBits(), sbOne5StopBits);
  EXPECT_TRUE(port.GetConnected());
  EXPECT_EQ(State().StopBits, ONESTOPBIT);
  // Timeouts reach the device the same way.
  port.GetTimeouts()->SetReadTotalConstant(250);
  COMMTIMEOUTS t;
  ASSERT_TRUE(GetCommTimeouts(port.Handle(), &t));
  // The fields not changed here keep their defaults, read back from the device.
  EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 250u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 100u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 1000u);
}

}  // namespace
