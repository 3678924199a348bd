#include <exception>
#include <iostream>

#include "window/process_guard.h"
#include "window/unit1.h"

// SDL wants the full signature of main on the platforms where it supplies its own.
int main(int /*argc*/, char* /*argv*/[]) {
  try {
    // First, before anything opens a file or starts a thread.
    quorvel::ProcessGuard guard;
    quorvel::TApplication Application;
    Application.Initialize();
    const quorvel::ProcessGuard::SdlForwarding endingSignals(guard);
    Application.CreateForm(quorvel::Form1);
    Application.Run();
  } catch (const std::exception& error) {
    std::cerr << "quorvel: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
