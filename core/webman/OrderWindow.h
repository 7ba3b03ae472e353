#pragma once
// The separate browser window "QuarnOrder" in which the order confirmation page opens when no
// starter is set: no tool bar or address bar, scroll bars, resizable, 600 x 400. A page
// opened again while the window exists goes into the same window. The window has its own
// close button, and a page that cannot be reached is replaced by a message of its own.

#include <QString>

class QuarnWebView;

namespace OrderWindow {

inline const QString Name = QStringLiteral("QuarnOrder");

// Opens the address in the window; false without a window system.
bool open(const QString &url);
// The window while it is open.
QuarnWebView *find();

} // namespace OrderWindow
