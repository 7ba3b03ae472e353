#pragma once
// A browser control. The web engine behind it starts only when the control first has a page to
// show (navigate, runScript), so windows holding browsers open quickly. Every control uses the
// program's shared persistent profile.
//
// Navigation start: before a page or frame begins to load another address, navigationStarting
// is emitted with the address; a handler that sets *cancel keeps the page where it is.
// Scripts run without waiting for a result. A request of the page for a new window is
// offered through newWindowRequested; when no handler takes it, the address opens in this
// control.

#include <QUrl>
#include <QWidget>

class QVBoxLayout;
class QWebEngineView;
class QWebEnginePage;

class QuarnWebView : public QWidget
{
    Q_OBJECT
public:
    explicit QuarnWebView(QWidget *parent = nullptr);
    ~QuarnWebView() override;

    // Loads an address; a text without a scheme is a local file path.
    void navigate(const QString &address);
    void navigate(const QUrl &url);
    // The address last asked for (or reached).
    QUrl url() const;

    // Runs script text in the page without waiting for its result.
    void runScript(const QString &script);
    // Calls a page function with every argument as an escaped string literal.
    void callFunction(const QString &function, const QStringList &arguments);

    void setZoom(double factor);
    double zoom() const { return m_zoom; }

    void back();
    void forward();
    void stop();
    void reload();
    bool canGoBack() const;
    bool canGoForward() const;
    // Forgets every history entry but the current page.
    void clearHistory();
    bool isLoading() const { return m_loading; }

    // Starts the engine and the page now, when not done yet (the readiness of the control).
    void ensureView();
    bool hasView() const { return m_view != nullptr; }
    // Waits, serving events, until the current load has finished or ms have passed; false
    // when the time ran out.
    bool waitLoaded(int ms);

    QWebEngineView *view() const { return m_view; }

    // Starts the web engine and a spare page now (on the event loop, once the main window is on
    // screen), and keeps one spare from then on: the next control to show a page takes it and
    // finds the engine and a renderer running.
    static void prepareSparePage();
    // While navigationStarting is emitted: whether the navigation is the page's own (the top
    // frame) rather than one of its frames.
    bool navigatingMainFrame() const { return m_mainFrame; }
    QString title() const;

    // The address text a file path or an address stands for.
    static QUrl toUrl(const QString &address);

signals:
    void navigationStarting(const QUrl &url, bool *cancel);
    void loadStarted();
    void loadFinished(bool ok);
    void urlChanged(const QUrl &url);
    // The history (back/forward) may have changed.
    void historyChanged();
    void titleChanged(const QString &title);
    // A page asks for a new window; a handler that sets *handled keeps it from opening.
    void newWindowRequested(const QUrl &url, bool *handled);
    // A load failed with the engine's network error code (negative; not for HTTP status
    // answers).
    void loadError(int engineErrorCode);

private:
    friend class QuarnWebPage;
    bool askNavigation(const QUrl &url, bool mainFrame);

    QVBoxLayout *m_layout;
    QWebEngineView *m_view = nullptr;
    QUrl m_url;
    double m_zoom = 1.0;
    bool m_loading = false;
    bool m_forgetBlank = false; // the page was a spare: its blank document leaves the history
    bool m_mainFrame = true;
};
