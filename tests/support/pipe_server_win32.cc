// A named pipe's server for the tests of a screen file that is a pipe: it
// makes \\.\pipe\NAME for writing into, with no buffer (a write waits
// for a read), says "ready" on its standard output once a client can open
// the pipe, and then, as asked:
//   never-reads     takes each client and never reads; a new instance waits
//                   for the next client, as a server's does
//   never-connects  keeps two instances and takes no client at all
//   reads           has one instance only, takes one client and copies what
//                   it reads to its standard output
// It ends when it is killed, or after a minute, so that a failed test
// leaves nothing behind.
#include <windows.h>

#include <string>

namespace {

constexpr DWORD kLongestLifeMilliseconds = 60000;

void Say(const char* text, DWORD length) {
  DWORD written;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text, length, &written, nullptr);
}

HANDLE NewInstance(const std::wstring& name, DWORD instances) {
  return ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, instances, 0, 0, 0,
                            nullptr);
}

bool TakeClient(HANDLE pipe) {
  return ::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
}

int NeverRead(const std::wstring& name) {
  ULONGLONG end = ::GetTickCount64() + kLongestLifeMilliseconds;
  bool first = true;
  while (::GetTickCount64() < end) {
    HANDLE pipe = NewInstance(name, PIPE_UNLIMITED_INSTANCES);
    if (pipe == INVALID_HANDLE_VALUE) return 1;
    if (first) Say("ready\n", 6);
    first = false;
    if (!TakeClient(pipe)) return 1;
  }
  return 0;
}

int NeverConnect(const std::wstring& name) {
  if (NewInstance(name, 2) == INVALID_HANDLE_VALUE || NewInstance(name, 2) == INVALID_HANDLE_VALUE) {
    return 1;
  }
  Say("ready\n", 6);
  ::Sleep(kLongestLifeMilliseconds);
  return 0;
}

int ReadOneClient(const std::wstring& name) {
  HANDLE pipe = NewInstance(name, 1);
  if (pipe == INVALID_HANDLE_VALUE) return 1;
  Say("ready\n", 6);
  if (!TakeClient(pipe)) return 1;
  char buffer[4096];
  DWORD got;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) Say(buffer, got);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  std::wstring name = std::wstring(L"\\\\.\\pipe\\") + argv[1];
  std::wstring mode = argv[2];
  if (mode == L"never-reads") return NeverRead(name);
  if (mode == L"never-connects") return NeverConnect(name);
  if (mode == L"reads") return ReadOneClient(name);
  return 2;
}
