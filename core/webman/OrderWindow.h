#pragma once
// The separate browser window "QuarnOrder" in which the order confirmation page opens when no
// starter is set: no tool bar or address bar, scroll bars, resizable, 600 x 400. A page
// opened again while the window exists goes into the same window.

#include <QString>

class QuarnWebView;

namespace OrderWindow {

inline const QString Name = QStringLiteral("QuarnOrder");

// Opens the address in the window; false without a window system.
bool open(const QString &url);
// The window while it is open.
QuarnWebView *find();

} // namespace OrderWindow
