#pragma once
// TZoxDBMan: the service object through which the screens ask the maker's remote database
// for prices, estimates, short order codes and orders. A screen creates one, hands it its log
// memo and stop flag (and for orders the starter), calls one operation with an array of part
// records (TVaskFILE) or order records (TOrderFILE), reads the result code and the message,
// and frees it. Only the first part of every record takes part; the part-file operations find
// the file's path in the Memo field of the record's property block and write their answers
// back into that file.
//
// Results: 0 done (also when stopped before starting), -1 failed or nothing to do; FileUpdate
// also gives -2 when stopped during the run and -3 when a part file could not be read. At
// most MaxRecords records are handled in one call.

#include <OrderFile.h>
#include <PartRecords.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QPlainTextEdit;
class QTimer;

// The user on whose behalf the requests are made; taken from the work status when the object
// is made.
struct TZoxWebUser
{
    QString CUST_NO; // customer number on the maker's side (the user code)
    QString TANTOUID; // person code; empty for a user without one
    QString TokuCD; // customer code
    int SysVer = 0; // installed data version as a whole number (1520 for "1.52")
};

class TZoxDBMan
{
public:
    static constexpr int MaxRecords = 100;
    static constexpr int MemoMaxLines = 5000;
    // Customer code of the short-code rows of a user without a person code.
    static inline const QString AnonymousTokuCD = QStringLiteral("525614");

    using Clock = std::function<QDateTime()>;
    // Opens an address in the system's browser; true when it was handed over.
    using Starter = std::function<bool(const QString &url)>;

    TZoxDBMan();
    TZoxDBMan(const TZoxDBMan &) = delete;
    TZoxDBMan &operator=(const TZoxDBMan &) = delete;

    // --- properties ------------------------------------------------------------------
    QObject *WebBrowser() const { return FWebBrowser; }
    void setWebBrowser(QObject *browser) { FWebBrowser = browser; }
    QPlainTextEdit *Memo() const { return FMemo; }
    void setMemo(QPlainTextEdit *memo) { FMemo = memo; }
    QTimer *Timer() const { return FTimer; }
    void setTimer(QTimer *timer); // stopped, 1000 ms, no handler
    QTimer *TimeOut() const { return FTimeOut; }
    void setTimeOut(QTimer *timer); // stopped, 60000 ms, no handler
    const Starter &starter() const { return FStarter; }
    void setStarter(Starter starter) { FStarter = std::move(starter); }
    bool Stop() const { return FStop; }
    void setStop(bool stop) { FStop = stop; }
    QString PriceBikou() const { return FPriceBikou; }
    QString Mitumori_Mes() const { return FMitumori_Mes; }

    const TZoxWebUser &User() const { return FUser; }
    void setUser(const TZoxWebUser &user) { FUser = user; }
    // The host of the order confirmation page: the production host of the maker's web
    // service, or its test host in the data module's debug mode.
    QString OrderHost() const { return FOrderHost; }
    void setOrderHost(const QString &host) { FOrderHost = host; }
    // What opens the order confirmation page when no starter is set (default: the program's
    // own browser window "QuarnOrder"); true when a window opened.
    void setOrderWindowOpener(Starter opener) { FOrderWindowOpener = std::move(opener); }
    // The clock behind the log lines, dates and estimate numbers (default: the system clock).
    void setClock(Clock clock);

    // --- operations ------------------------------------------------------------------
    // "[yy/mm/dd hh:mm:ss]" + text into the memo (cleared first above MemoMaxLines lines); an
    // empty text adds an empty line. Nothing without a memo.
    void AddLog(const QString &sMem);

    // Mode 0: prices only; 1: prices for the price sheet; 2: single prices for the estimate;
    // 3 to 9: nothing; 10: prices for the whole array, written into the part files.
    int CalcPriceAtWeb(int Mode, TVaskFILERec &AVaskFILERec, QString &sMes);
    // Copies the calculated prices of each record's part into its part file.
    int FileUpdate(TVaskFILERec &AVaskFILERec, QString &sMes);
    // Estimate of the order records (Mode at most 20).
    int MitumoriAtWeb(int Mode, TOrderFILERec &AOrderFILERec, QString &sMes);
    // Loads the stored estimate AERNo into a new order array.
    bool DispMitumori(const QString &AERNo, TOrderFILERec &AOrderFILERec, QString &sMes);

    // Issues or reuses a short order code for every record's part and writes it into the
    // part files.
    int MirvTanAtWeb(TVaskFILERec &AVaskFILERec, QString &sMes);
    // Uploads the order rows and opens the order confirmation page (Mode at most 20).
    int ZOXOrder(int Mode, TOrderFILERec &AOrderFILERec, QString &sMes);
    // Fills AVaskFILE with the newest additional-machining part that the user registered on
    // the web in the last 12 days for the base code ASinacd_Org: 1 found, -1 not.
    int GetOrnixParts(const QString &ASinacd, const QString &ASinacd_Org, TVaskFILE *AVaskFILE, QString &sMes);

    // The order confirmation address for an order sequence number.
    QString OrderConfirmUrl(qint32 seq) const;

private:
    // -1 for a mode above maxMode or an empty or too long array, 0 when stopped before
    // starting, 1 to go on.
    int checkRecords(qsizetype count, const QString &prefix, QString &sMes, int mode = 0, int maxMode = 0);
    // The step-end text of a stop noticed during a step; true when stopped.
    bool stoppedDuring(const QString &prefix, QString &sMes);
    // "CPM" + year + "-" + six digits of the sequence QUARN_CALC_PRICE_SEQ; throws when the
    // number does not fit.
    QString nextEstimateNo(const QString &prefix);

    // Reads the request rows of an estimate number back into set 0; false when there are none.
    bool readBack(const QString &prefix, const QString &erno, QString &sMes);
    // An exception ends an operation: its message into sMes and the log; -1.
    int failed(const QString &prefix, const std::exception &e, QString &sMes);

    int CalcKakaku(TVaskFILERec &files, QString &sMes);
    int InsertCALC_PRICE_TBL(TVaskFILERec &files, QString &sMes);
    int UpdateCALC_PRICE_TBL(TVaskFILERec &files, QString &sMes);
    int CalcKakaku2(TOrderFILERec &orders, QString &sMes);
    int InsertCALC_PRICE_TBL2(TOrderFILERec &orders, QString &sMes);

    void GetMirvtanCode(TVaskFILE &record, QString &code, QString &status);
    int InsertOrnixDraw(TVaskFILE &record, QString &message);
    // 0 written, 1 the file is missing or unreadable (logged), -2 stopped, -1 failed.
    int MirvTanSetToFile(TVaskFILE &record, const QString &code, QString &message);
    int InsertQUARN_ORDER_TBL(TOrderFILERec &orders, QString &message);
    bool OpenOrderWindow(const QString &url);

    // The customer code of the user's short-code rows.
    QString ownTokuCD() const;
    QDateTime now() const { return FClock(); }
    QString today() const; // "yyyyMMdd"
    QString stamp() const; // "yyMMddhhmmss"
    QString registrationTime(const QString &kousinday) const;

    QObject *FWebBrowser = nullptr;
    QPlainTextEdit *FMemo = nullptr;
    QTimer *FTimer = nullptr;
    Starter FStarter;
    QTimer *FTimeOut = nullptr;
    bool FStop = false;
    QString FPriceBikou;
    QString FMitumori_Mes;
    TZoxWebUser FUser;
    QString FOrderHost;
    Starter FOrderWindowOpener;
    Clock FClock;
};
