// What the user is told when the instrument's port fails: in words, in the language chosen, what
// happened and what to do, with the port's own message beneath; and while the instrument does not
// answer (gone or silent) the status bar says so, until it answers again.
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "app/InstrumentLink.h"
#include "app/MainForm.h"
#include "platform/os/comm/Comm.h"
#include "tests/app/mainform/MainWindowTest.h"

namespace {

using namespace mainform_test;

enum class TPortFault { Missing, Busy, Denied, NoTerminal, Lost };

struct TPortCase {
  const char* name;
  TPortFault fault;
  int32_t language;
  const char* told;
  std::set<std::string> details;  // the port's own message, which may be any of these
  const char* status;
};

const std::set<std::string> kOpenMissing{"Unable to open com port (win error code: 2)"};
const std::set<std::string> kOpenDenied{"Unable to open com port (win error code: 5)"};
const std::set<std::string> kOpenOther{"Unable to open com port (win error code: 1)"};
// The event thread's wait or a write meets the loss first.
const std::set<std::string> kLost{"WaitForEvent method failed (win error code: 1167)",
                                  "WriteFile function failed (win error code: 1167)"};
const char* const kSilentEn = "The instrument does not answer.";
const char* const kSilentDe = "Das Ger\xE4t antwortet nicht.";

const TPortCase kPortCases[] = {
    {"MissingEnglish", TPortFault::Missing, 0x0409,
     "The port COM1 does not exist, so no instrument can be reached through it.\nConnect the instrument, or "
     "choose its port under Config.",
     kOpenMissing, kSilentEn},
    {"MissingGerman", TPortFault::Missing, 0x0407,
     "Den Anschluss COM1 gibt es nicht, \xFC"
     "ber ihn ist kein Ger\xE4t zu erreichen.\nSchlie\xDF"
     "en Sie das Ger\xE4t an oder w\xE4hlen Sie seinen Anschluss unter Einstellungen.",
     kOpenMissing, kSilentDe},
    {"BusyEnglish", TPortFault::Busy, 0x0409,
     "The port COM1 is in use by another program.\nClose that program; this program then takes the port by "
     "itself.",
     kOpenDenied, kSilentEn},
    {"BusyGerman", TPortFault::Busy, 0x0407,
     "Der Anschluss COM1 wird von einem anderen Programm benutzt.\nBeenden Sie jenes Programm; dieses "
     "Programm \xFC"
     "bernimmt den Anschluss dann von selbst.",
     kOpenDenied, kSilentDe},
    {"DeniedEnglish", TPortFault::Denied, 0x0409,
     "This user may not open the port COM1.\nAsk for access to it (the group that owns the port, often "
     "\"dialout\", then log in again), or choose another port under Config.",
     kOpenDenied, kSilentEn},
    {"DeniedGerman", TPortFault::Denied, 0x0407,
     "Dieser Benutzer darf den Anschluss COM1 nicht \xF6"
     "ffnen.\nBitten Sie um Zugriff (die Gruppe, der der Anschluss geh\xF6rt, oft \"dialout\", dann neu "
     "anmelden) oder w\xE4hlen Sie einen anderen Anschluss unter Einstellungen.",
     kOpenDenied, kSilentDe},
    {"NoTerminalEnglish", TPortFault::NoTerminal, 0x0409,
     "The port COM1 cannot be used.\nCheck the instrument's port and the link's settings under Config.",
     kOpenOther, kSilentEn},
    {"NoTerminalGerman", TPortFault::NoTerminal, 0x0407,
     "Der Anschluss COM1 kann nicht benutzt werden.\nPr\xFC"
     "fen Sie den Anschluss des Ger\xE4ts und die Verbindungseinstellungen unter Einstellungen.",
     kOpenOther, kSilentDe},
    {"LostEnglish", TPortFault::Lost, 0x0409,
     "The instrument on the port COM1 was disconnected or its line closed.\nCheck the cable; the program "
     "reconnects by itself once the instrument is back.",
     kLost, kSilentEn},
    {"LostGerman", TPortFault::Lost, 0x0407,
     "Das Ger\xE4t am Anschluss COM1 wurde getrennt oder seine Leitung geschlossen.\nPr\xFC"
     "fen Sie das Kabel; das Programm verbindet sich von selbst wieder, sobald das Ger\xE4t zur\xFC"
     "ck ist.",
     kLost, kSilentDe},
};

// The files this thread opens are opened as a user without rights to the port, for a while (a
// superuser's rights would let it through whatever the port's mode says).
class TWithoutRights {
 public:
  TWithoutRights() : drop_(::geteuid() == 0) {
    if (drop_) ::setfsuid(65534);
  }
  ~TWithoutRights() {
    if (drop_) ::setfsuid(0);
  }
  TWithoutRights(const TWithoutRights&) = delete;
  TWithoutRights& operator=(const TWithoutRights&) = delete;

 private:
  bool drop_;
};

class PortFailures : public MainWindow, public ::testing::WithParamInterface<TPortCase> {
 protected:
  std::string Status() { return WideToAnsi(form_->TeThemeStatusBar->GetPanels()->GetItem(0)->GetText()); }
};

TEST_P(PortFailures, AreToldInWordsInTheLanguageChosenWithThePortsMessageBeneath) {
  const TPortCase& c = GetParam();
  TForm_Main::LanguageId() = c.language;
  MessageLog log;
  HANDLE other = INVALID_HANDLE_VALUE;
  switch (c.fault) {
    case TPortFault::Missing:
      setenv("PL_PORT_MAP", ("COM1=" + (folder_ / "no-such-port").string()).c_str(), 1);
      Form()->Show();
      break;
    case TPortFault::Busy:
      // Another program holds the port.
      other = CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(other, INVALID_HANDLE_VALUE);
      Form()->Show();
      break;
    case TPortFault::Denied: {
      ASSERT_EQ(::chmod(sim_->DevicePath().c_str(), 0), 0);
      Form();
      TWithoutRights withoutRights;
      form_->Show();
      break;
    }
    case TPortFault::NoTerminal:
      setenv("PL_PORT_MAP", "COM1=/dev/null", 1);
      Form()->Show();
      break;
    case TPortFault::Lost:
      Started();
      ASSERT_TRUE(Until([&] { return !Status().empty(); }));
      sim_->HangUp();
      ASSERT_TRUE(Until([&] { return !log.Texts.empty(); }));
      break;
  }
  RunSeconds(1);
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  ASSERT_EQ(log.Texts.size(), 1u) << "one box";
  const std::string& box = log.Texts[0];
  const size_t split = box.find("\n\n");
  ASSERT_NE(split, std::string::npos) << box;
  EXPECT_EQ(box.substr(0, split), c.told);
  EXPECT_EQ(c.details.count(box.substr(split + 2)), 1u) << box.substr(split + 2);
  EXPECT_EQ(Status(), c.status) << "the status bar says why the window is grey";
}

INSTANTIATE_TEST_SUITE_P(Ports, PortFailures, ::testing::ValuesIn(kPortCases),
                         [](const ::testing::TestParamInfo<TPortCase>& info) { return info.param.name; });

// An instrument that stops answering: the status bar says so from the reply time-out on, without
// a box, and no more once it answers.
TEST_F(MainWindow, ASilentInstrumentIsToldInTheStatusBarUntilItAnswers) {
  TForm_Main* f = Started();
  auto status = [f] { return WideToAnsi(f->TeThemeStatusBar->GetPanels()->GetItem(0)->GetText()); };
  ASSERT_TRUE(Until([&] { return status().rfind("Power Type:", 0) == 0; }));
  const std::string connected = status();
  MessageLog log;
  // The next command and its first repetition get no reply.
  std::string response;
  sim_->Control("silence 2", response);
  WaitWhileTheLineIsBusy();
  Run(kReplyTimeoutMs - 100);
  EXPECT_EQ(status(), connected) << "not before the reply time-out";
  EXPECT_TRUE(f->Link()->Answering());
  Run(200);
  EXPECT_FALSE(f->Link()->Answering());
  EXPECT_EQ(status(), "The instrument does not answer.");
  Run(kReplyTimeoutMs - 300);
  EXPECT_EQ(status(), "The instrument does not answer.") << "said while the silence lasts";
  Run(300);
  ASSERT_TRUE(Until([&] { return f->Link()->Answering(); }));
  EXPECT_EQ(status(), connected) << "and no more once it answers";
  EXPECT_EQ(log.Texts, Lines{}) << "a silence is said in the status bar, not in a box";
}

}  // namespace
