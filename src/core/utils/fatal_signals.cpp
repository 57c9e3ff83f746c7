#include "core/utils/fatal_signals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/utils/logging.h"

namespace fatal_signals {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kExitSignals[] = {SIGTERM, SIGINT};
constexpr long long kMaxLogBytes = 2 * 1024 * 1024;  // as the crash log rotates
constexpr int kMaxFrames = 64;

// What the fault handler reads: set before it is installed, never freed.
std::atomic<int> g_folderFd{-1};
std::atomic<long> g_utcOffsetSeconds{0};
// The thread writing the entry (0: none yet). A fault of another thread meanwhile waits for
// the process to end; a fault of the writing thread itself ends it at once.
std::atomic<long> g_faultingThread{0};
// The handler runs on a stack of its own: a fault of an overflowing stack has none left.
alignas(16) char g_signalStack[64 * 1024];

// --- writing without the C library's buffers or locks ---------------------------------------

void writeAll(int fd, const char *text, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    size -= size_t(written);
  }
}

struct Line {
  char text[256];
  int size = 0;
  void add(const char *s) {
    while (*s && size < int(sizeof text) - 1) text[size++] = *s++;
  }
  void addNumber(unsigned long long value, int width = 1, int base = 10) {
    char digits[24];
    int n = 0;
    do {
      const int digit = int(value % unsigned(base));
      digits[n++] = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
      value /= unsigned(base);
    } while (value > 0 && n < int(sizeof digits));
    while (n < width && n < int(sizeof digits)) digits[n++] = '0';
    while (n > 0 && size < int(sizeof text) - 1) text[size++] = digits[--n];
  }
};

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long long days, long long &year, unsigned &month, unsigned &day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = unsigned(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = (long long)yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The log, rotated as the crash log rotates when it is over its limit; -1 when it cannot be
// opened.
int openLog(int folder) {
  if (folder < 0) return -1;
  struct stat info {};
  if (::fstatat(folder, "crash.log", &info, 0) == 0 && info.st_size > kMaxLogBytes) {
    ::unlinkat(folder, "crash.log.1", 0);
    ::renameat(folder, "crash.log", folder, "crash.log.1");
  }
  return ::openat(folder, "crash.log", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

void onFaultSignal(int signal, siginfo_t *info, void *) {
  const int savedErrno = errno;
  const long self = ::syscall(SYS_gettid);
  long none = 0;
  if (!g_faultingThread.compare_exchange_strong(none, self) && none != self) {
    // Another thread is writing its entry and ends the process after it.
    const timespec pause{1, 0};
    for (;;) ::nanosleep(&pause, nullptr);
  }
  if (none == 0) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char header[96];
    const int headerSize =
        formatHeader(header, now.tv_sec, now.tv_nsec, g_utcOffsetSeconds.load(), "FatalSignal");
    Line error;
    error.add(signalName(signal));
    error.add(" (signal ");
    error.addNumber(unsigned(signal));
    error.add(")");
    if (info && (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL)) {
      error.add(" at 0x");
      error.addNumber(reinterpret_cast<unsigned long long>(info->si_addr), 1, 16);
    }
    error.add("\n");
    void *frames[kMaxFrames];
    const int frameCount = ::backtrace(frames, kMaxFrames);
    char dashes[81];
    std::memset(dashes, '-', 80);
    dashes[80] = '\n';

    const int log = openLog(g_folderFd.load());
    for (const int fd : {log, int(STDERR_FILENO)}) {
      if (fd < 0) continue;
      // The header and the error in one write: entries of other windows never split it.
      char first[sizeof header + sizeof error.text];
      std::memcpy(first, header, size_t(headerSize));
      std::memcpy(first + headerSize, error.text, size_t(error.size));
      writeAll(fd, first, size_t(headerSize + error.size));
      ::backtrace_symbols_fd(frames, frameCount, fd);
      writeAll(fd, dashes, sizeof dashes);
    }
    if (log >= 0) {
      ::fsync(log);
      ::close(log);
    }
  }
  // The end the signal would have had: its default action, raised again once this returns.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  errno = savedErrno;
  ::raise(signal);
}

// --- SIGTERM and SIGINT through a self-pipe -------------------------------------------------

std::atomic<int> g_exitPipeWrite{-1};
std::atomic<bool> g_exitAsked{false};

void onExitSignal(int signal) {
  const int savedErrno = errno;
  const int pipe = g_exitPipeWrite.load();
  if (pipe < 0 || g_exitAsked.exchange(true)) {
    // Asked before and not over yet (or nobody to ask): the signal's own end.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = savedErrno;
    return;
  }
  const char byte = char(signal);
  while (::write(pipe, &byte, 1) < 0 && errno == EINTR) {
  }
  errno = savedErrno;
}

class ExitSignalRelay final : public QObject {
 public:
  ExitSignalRelay() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
      qCWarning(lcApp).noquote() << "SIGTERM/SIGINT 无法转为退出请求:" << std::strerror(errno);
      return;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    _read = fds[0];
    g_exitPipeWrite.store(fds[1]);
    _notifier = new QSocketNotifier(_read, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, [this] {
      char bytes[16];
      const ssize_t n = ::read(_read, bytes, sizeof bytes);
      if (n <= 0 || !_request) return;
      const int signal = bytes[n - 1];
      qCInfo(lcApp).noquote() << QStringLiteral("收到 %1，按退出应用的流程结束").arg(QLatin1String(signalName(signal)));
      _request(signal);
    });
  }
  std::function<void(int)> _request;

 private:
  int _read = -1;
  QSocketNotifier *_notifier = nullptr;
};

}  // namespace

const char *signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "signal";
  }
}

int formatHeader(char *out, long long epochSeconds, long nanoseconds, long utcOffsetSeconds, const char *source) {
  const long long local = epochSeconds + utcOffsetSeconds;
  long long days = local / 86400;
  long long secondOfDay = local % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  long long year = 0;
  unsigned month = 0, day = 0;
  civilFromDays(days, year, month, day);
  Line line;
  line.add("[");
  line.addNumber((unsigned long long)(year < 0 ? 0 : year), 4);
  line.add("-");
  line.addNumber(month, 2);
  line.add("-");
  line.addNumber(day, 2);
  line.add("T");
  line.addNumber((unsigned long long)(secondOfDay / 3600), 2);
  line.add(":");
  line.addNumber((unsigned long long)(secondOfDay / 60 % 60), 2);
  line.add(":");
  line.addNumber((unsigned long long)(secondOfDay % 60), 2);
  line.add(".");
  line.addNumber((unsigned long long)(nanoseconds / 1000000), 3);
  if (const long micro = nanoseconds / 1000 % 1000; micro > 0) line.addNumber((unsigned long long)micro, 3);
  line.add("] ");
  line.add(source);
  line.add("\n");
  std::memcpy(out, line.text, size_t(line.size));
  return line.size;
}

void installCrashTrace(const QString &logFolder) {
  // What the handler needs is made here: the folder (owner-only when it is new), its handle,
  // the zone's offset, and the unwinder (its first use loads a library).
  int folder = -1;
  if (!logFolder.isEmpty()) {
    if (!QFileInfo::exists(logFolder) && QDir().mkpath(logFolder))
      QFile::setPermissions(logFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    folder = ::open(QFile::encodeName(logFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) qCWarning(lcApp).noquote() << "崩溃日志目录无法打开，崩溃只写到控制台:" << logFolder;
  }
  const int previous = g_folderFd.exchange(folder);
  if (previous >= 0) ::close(previous);
  const time_t now = ::time(nullptr);
  struct tm local {};
  if (::localtime_r(&now, &local)) g_utcOffsetSeconds.store(local.tm_gmtoff);
  void *frames[4];
  ::backtrace(frames, 4);
  g_faultingThread.store(0);

  static bool stackSet = false;
  if (!stackSet) {
    stack_t stack{};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    stackSet = ::sigaltstack(&stack, nullptr) == 0;
  }
  struct sigaction action {};
  action.sa_sigaction = onFaultSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signal : kFaultSignals) ::sigaction(signal, &action, nullptr);
}

void installExitRequest(std::function<void(int signal)> request) {
  static ExitSignalRelay *relay = new ExitSignalRelay;  // lives until the process ends
  relay->_request = std::move(request);
  g_exitAsked.store(false);
  struct sigaction action {};
  action.sa_handler = onExitSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kExitSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace fatal_signals
