#pragma once

class QWidget;

namespace tarnwick {

class AppState;

// Starts the scan of the queue. When the scans go through a proxy that fails the one
// connection made before the run, the window says "could not use the proxy …" in a message
// over `context` and nothing starts.
void startScan(QWidget* context, AppState& state);

}  // namespace tarnwick
