#include <exception>

#include "window/application.h"
#include "window/fatal_error.h"
#include "window/ports/process_guard.h"

// SDL wants the full signature of main on the platforms where it supplies its own.
int main(int /*argc*/, char* /*argv*/[]) {
  // First, before anything opens a file or starts a thread.
  quorvel::ProcessGuard guard;
  // Outside the try, so that the display is still open while an error is reported.
  quorvel::TApplication Application;
  try {
    Application.Initialize();
    const quorvel::ProcessGuard::SdlForwarding endingSignals(guard);
    Application.CreateForm(quorvel::Form1);
    Application.Run();
  } catch (const std::exception& error) {
    quorvel::ReportFatalError(error);
    return 1;
  }
  return 0;
}
