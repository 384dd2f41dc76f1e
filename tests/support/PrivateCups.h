// A private print service for tests: its own configuration, socket and spool under a folder,
// and one raw queue "q" whose backend keeps each job in a file and the job's name beside it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// Call Start before printing to queue "q". Destroying the object stops the daemon and clears
// CUPS_SERVER, so one instance serves a whole test.
class PrivateCups {
 public:
  explicit PrivateCups(const std::filesystem::path& dir) : dir_(dir) {}
  // The daemon is reaped after SIGTERM so no zombie is left. CUPS_SERVER is cleared even when
  // Start never set it.
  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("CUPS_SERVER");
  }
  // Empty when the service runs, else why it cannot.
  std::string Start() {
    // Both tools are checked before anything is created, so a machine without them gets a reason
    // and no folders.
    if (access("/usr/sbin/cupsd", X_OK) != 0 || std::system("command -v lpadmin >/dev/null 2>&1") != 0)
      return "cupsd and lpadmin (package cups) are not installed";
    for (const char* sub : {"root", "spool", "cache", "state", "log", "tmp", "bin/backend"})
      std::filesystem::create_directories(dir_ / sub);
    // The folder and tmp are opened to everyone because the backend that writes job.out may run
    // under a user other than the test's.
    std::filesystem::permissions(dir_, std::filesystem::perms::all);
    std::filesystem::permissions(dir_ / "tmp", std::filesystem::perms::all);
    // ServerBin points into the folder, so the installed filters, helpers and drivers are linked
    // in. Only backend is private and holds just "keep". The links must not already exist, or the
    // call throws.
    for (const char* sub : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"})
      std::filesystem::create_directory_symlink(std::filesystem::path("/usr/lib/cups") / sub,
                                                dir_ / "bin" / sub);
    std::string d = dir_.string();
    // The daemon listens only on a socket inside the folder, with no browsing, no web interface
    // and no authentication.
    Write("root/cupsd.conf",
          "Listen " + d +
              "/cups.sock\nLogLevel warn\nBrowsing No\nWebInterface No\n"
              "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
              "</Policy>\n");
    // Every path the daemon writes lies under the folder.
    Write("root/cups-files.conf", "ServerRoot " + d + "/root\nServerBin " + d + "/bin\nRequestRoot " + d +
                                      "/spool\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nTempDir " +
                                      d + "/tmp\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                                      "/log/access_log\nPageLog " + d + "/log/page_log\n");
    // Run with no arguments, the backend announces itself as a "keep" device. Otherwise it strips
    // "keep:" from DEVICE_URI: keep:/t/job.out puts the job in /t/job.out and its title ($3) in
    // /t/job.out.title. It reads file $6, or standard input when $6 is empty.
    Write("bin/backend/keep",
          "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct keep \"Unknown\" \"Keeps jobs\"'; exit 0; }\n"
          "out=\"${DEVICE_URI#keep:}\"\nprintf '%s' \"$3\" > \"$out.title\"\n"
          "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n");
    std::filesystem::permissions(dir_ / "bin/backend/keep", std::filesystem::perms::owner_all |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::group_exec |
                                                                std::filesystem::perms::others_read |
                                                                std::filesystem::perms::others_exec);
    // The child execs cupsd with -f, so it stays in the foreground and pid_ is the daemon itself.
    // _exit skips the parent's exit handlers when exec fails.
    pid_ = fork();
    if (pid_ == 0) {
      std::string c = d + "/root/cupsd.conf", s = d + "/root/cups-files.conf";
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // lpadmin, and any print call this process makes, now reach the private daemon.
    setenv("CUPS_SERVER", (d + "/cups.sock").c_str(), 1);
    // The wait for the socket lasts at most 100 × 50 ms, five seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(dir_ / "cups.sock"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(dir_ / "cups.sock"))
      return "the private cupsd did not start (see " + d + "/log/error_log)";
    // -E enables the queue and lets it accept jobs. -m raw sends the job's bytes to the backend
    // unfiltered.
    std::string add = "lpadmin -p q -v keep:" + d + "/job.out -E -m raw >/dev/null 2>&1";
    if (std::system(add.c_str()) != 0) return "lpadmin could not add a raw queue to the private cupsd";
    return {};
  }
  // Each job overwrites the file the one before it left.
  std::filesystem::path Output() const { return dir_ / "job.out"; }
  std::filesystem::path OutputTitle() const { return dir_ / "job.out.title"; }

 private:
  void Write(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::filesystem::path dir_;
  pid_t pid_ = -1;
};
