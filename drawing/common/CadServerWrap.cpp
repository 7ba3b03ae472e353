/*
 * Builds the error sheet as a script in memory, saves it and has the converter turn it into a PDF.
 * The constructor writes the header, DrawSheet adds the content, and SavePdf closes the script and
 * puts it on disk; TPdftemp::make calls them in that order before it starts the converter. They
 * all append to m_script, so the order of calls is the order of commands in the file. Text groups
 * are held back until the end of DrawSheet, while colour and bitmap commands go in at once.
 */
#include "CadServerWrap.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "KeldException.h"
#include "QuarnPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStorageInfo>

namespace {

const QString TAB = QStringLiteral("\t");

// Up to 12 significant digits without trailing zeros: 420.0 gives "420" and 67.5 gives "67.5".
QString num(double v) { return QString::number(v, 'g', 12); }

QString point(double x, double y) { return num(x) + QLatin1Char(',') + num(y); }

// Lengths are counted in code page 932 bytes, so a full-width character counts as two.
qsizetype byteLength(const QString &text) { return Cp932::encode(text).size(); }

// One in-memory text group: its default line, then CR-separated commands.
struct TextGroup
{
    TextGroup(const char *justification, int n1, int n2)
        : text(QStringList { QStringLiteral("SET_TEXT_DEFAULT"), QString::fromLatin1(justification),
            QStringLiteral("0"), QStringLiteral("MS_MINCHO"), QStringLiteral("OFF"), QStringLiteral("OFF"),
            QStringLiteral("OFF"), QString::number(n1), QString::number(n2), QStringLiteral("1.0"),
            QStringLiteral("1.0"), QStringLiteral("90.0") }
                   .join(TAB))
    {
    }
    void put(const QString &value, double x, double y)
    {
        text += QLatin1Char('\r') + QStringLiteral("PUT_TEXT") + TAB + value + TAB + point(x, y);
    }
    void raw(const QString &command) { text += QLatin1Char('\r') + command; }
    QString text;
};

// A replacement default line for use in the middle of a group. Its last field ends with a
// backslash and the letter n as two characters, not with a line break.
QString rotatedDefault(const char *angle)
{
    return QStringList { QStringLiteral("SET_TEXT_DEFAULT"), QStringLiteral("CENTER_CENTER"),
        QString::fromLatin1(angle), QStringLiteral("MS_MINCHO"), QStringLiteral("OFF"), QStringLiteral("OFF"),
        QStringLiteral("OFF"), QStringLiteral("5.0"), QStringLiteral("5.0"), QStringLiteral("1.0"),
        QStringLiteral("1.0"), QStringLiteral("90.0\\n") }
        .join(TAB);
}

// The configured series whose parts may get a centre hole depending on their size.
const char *const kCentreHoleSeries[]
    = { "SFTA", "SFTB", "SFTC", "SFTD", "SFTE", "SFTF", "SFTJ", "SFTK", "SFTM", "SFTN", "SFTS" };

} // namespace

// Spare is not filled and stays empty; SURYO and OKIBA are numbers in the job and become text
// here.
DrawPaper::DrawPaper(double w, double h, const INIProperty &job)
    : width(w)
    , height(h)
{
    texts.SINACD = job.SINACD;
    texts.TOKUNAME = job.TOKUNAME;
    texts.CHUNO = job.CHUNO;
    texts.BIKOU = job.BIKOU;
    texts.MKSHUKKA = job.MKSHUKKA;
    texts.NETUSHORI = job.NETUSHORI;
    texts.MENSHORI = job.MENSHORI;
    texts.MISNO = job.MISNO;
    texts.SURYO = QString::number(job.SURYO);
    texts.ZAISITU = job.ZAISITU;
    texts.OKIBA = QString::number(job.OKIBA);
    texts.NOUKU = job.NOUKU;
    texts.NOUKI = job.NOUKI;
    texts.MISDAY = job.MISDAY;
    texts.BARCODE = job.BARCODE;
    texts.DETAIL = job.DETAIL;
    texts.VER = job.VER;
    texts.CM = job.CM;
    texts.ErrorMessage = job.ErrorMessage;
    texts.BarcodePath = job.BarcodePath;
}

QString CadServerWrap::numberedName(const char *pattern, int n)
{
    // With "tmp%4d.tmp" and 7, the padded "tmp   7.tmp" becomes "tmp7.tmp".
    return QString::asprintf(pattern, n).remove(QLatin1Char(' '));
}

void CadServerWrap::CheckDiskSpace(const QString &folder)
{
    const QStorageInfo storage(folder);
    // The factor turns bytes into units of 1048576, so the limit is 10485760 bytes. A folder whose
    // storage cannot be determined is treated as full.
    if (!storage.isValid() || storage.bytesAvailable() * (1.0 / (1 << 20)) < 10.0)
        throw ECLSException(KeldErrors::DiskFull);
}

bool CadServerWrap::hasCentreHoleNote(const QString &sinacd)
{
    for (const char *series : kCentreHoleSeries) {
        // The series name may stand anywhere in the code, not just at its start, and letter case
        // counts.
        if (sinacd.contains(QLatin1String(series)))
            return true;
    }
    return false;
}

CadServerWrap::CadServerWrap(const QString &frameTemplate, double width, double height, const QString &root,
    const QString &workFolder, std::function<int(int)> random)
    : m_root(root)
    , m_work(workFolder)
    , m_converterFolder(root + QStringLiteral("cadroot/bin"))
    , m_templateFolder(root + QStringLiteral("data/template"))
    , m_width(width)
    , m_height(height)
    , m_random(std::move(random))
{
    if (!m_random)
        m_random = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
    // Runs before anything is written, so a full disk ends the job with no partial script.
    CheckDiskSpace(m_work);
    m_scriptPath = QDir(m_work).filePath(numberedName("tmp%4d.tmp", m_random(9999)));

    line({ QStringLiteral("OPEN_DATABASE") });
    line({ QStringLiteral("SET_LAYER"), QStringLiteral("1") });
    line({ QStringLiteral("LOAD_DEFAULT_FILE"), m_converterFolder + QStringLiteral("/default.def") });
    line({ QStringLiteral("LOAD_DXF_PARAMETER_FILE"), m_converterFolder + QStringLiteral("/default.dpr") });
    line({ QStringLiteral("PUT_DRAWING_FILE"), m_templateFolder + QLatin1Char('/') + frameTemplate,
        QStringLiteral("1.0"), QStringLiteral("0.0"), QStringLiteral("0.0,0.0") });
    line(
        { QStringLiteral("PUT_SHEET"), QStringLiteral("0.0,0.0"), num(m_width), num(m_height), QStringLiteral("1.0") });
    const QString dimTail = QStringLiteral("1|0.0|0.0|1.0|5.0|0|0|OFF|OFF|INSIDE|ARROW|2|NONE|2|1");
    line(
        QStringList { QStringLiteral("SET_DIMENSION_DEFAULT"), QStringLiteral("5") } + dimTail.split(QLatin1Char('|')));
    // The doubled bar makes an empty field, which split keeps; without it the later fields would
    // move up by one.
    const QStringList textDefault
        = QStringLiteral("1|1|MS_MINCHO|OFF|OFF|OFF||4|4|1.0|1.0|90.0").split(QLatin1Char('|'));
    line(QStringList { QStringLiteral("SET_DIMENSION_TEXT_DEFAULT") } + textDefault);
    line(QStringList { QStringLiteral("SET_POINTER_TEXT_DEFAULT") } + textDefault);
    line(QStringList { QStringLiteral("SET_TEXT_DEFAULT") }
        + QStringLiteral("CENTER_CENTER|0|MS_MINCHO|OFF|OFF|OFF|4|4|1.0|1.0|90.0").split(QLatin1Char('|')));
}

void CadServerWrap::line(const QStringList &fields)
{
    m_script += Cp932::encode(fields.join(TAB));
    m_script += "\r\n";
}

QString CadServerWrap::colourNumber(const QString &name)
{
    static const struct
    {
        const char *name;
        int number;
    } colours[] = { { "black", 1 }, { "red", 2 }, { "green", 3 }, { "yellow", 4 }, { "blue", 5 }, { "purple", 6 },
        { "skyblue", 7 }, { "white", 8 }, { "gray", 9 }, { "dim", 5 } };
    for (const auto &c : colours) {
        if (name == QLatin1String(c.name))
            return QString::number(c.number);
    }
    // Names outside the table give 1, the same as black; DrawSheet relies on this with "default".
    return QStringLiteral("1");
}

void CadServerWrap::SetColor(const QString &name)
{
    const QString n = colourNumber(name);
    line({ QStringLiteral("SET_COLOR"), n });
    // The colour number is repeated in the dimension and pointer defaults, so these follow the
    // current colour too.
    line(QStringList { QStringLiteral("SET_DIMENSION_DEFAULT"), n }
        + QStringLiteral("1|0.0|0.0|1.0|5.0|0|0|OFF|OFF|INSIDE|ARROW|2|NONE|2|1").split(QLatin1Char('|')));
    line({ QStringLiteral("SET_POINTER_DEFAULT"), n, QStringLiteral("1"), QStringLiteral("ARROW"), QStringLiteral("2"),
        QStringLiteral("1") });
}

void CadServerWrap::PutBitmap(const QString &path)
{
    line({ QStringLiteral("PUT_BITMAP_FILE"), path, QStringLiteral("CENTER_CENTER"), QStringLiteral("10,246"),
        QStringLiteral("96"), QStringLiteral("96") });
}

void CadServerWrap::DrawSheet(const DrawPaper &paper)
{
    SetColor(QStringLiteral("default"));
    // The groups differ in justification and letter size. Each gathers its texts separately and
    // reaches the script only in the loop at the end.
    TextGroup a("LEFT_CENTER", 7, 4), b("CENTER_CENTER", 5, 4), c("CENTER_CENTER", 7, 4), d("LEFT_CENTER", 6, 4),
        e("LEFT_CENTER", 5, 4), f("LEFT_CENTER", 3, 4), g("CENTER_CENTER", 4, 4);
    const double w = m_width;
    const PropertyR &t = paper.texts;

    // The identification texts: the longer the text, the smaller the group's letters;
    // very long ones take two lines.
    struct IdText
    {
        const QString *text;
        double y, yUpper, yLower;
    } ids[] = { { &t.SINACD, 33, 35, 31 }, { &t.TOKUNAME, 25, 27, 23 }, { &t.CHUNO, 17, 19, 15 },
        { &t.BIKOU, 9.5, 11.5, 7.5 } };
    for (const IdText &id : ids) {
        const QByteArray bytes = Cp932::encode(*id.text);
        const qsizetype n = bytes.size();
        const double x = w - 338;
        // The limits are in bytes: 68 still fits group a, 79 group d and 158 group f. A text of
        // 200 bytes is split over two lines of group f, and one above 255 bytes is not drawn.
        if (n <= 68) {
            a.put(*id.text, x, id.y);
        } else if (n <= 79) {
            d.put(*id.text, x, id.y);
        } else if (n <= 158) {
            f.put(*id.text, x, id.y);
        } else if (n <= 255) {
            // A cut inside a two-byte character would spoil both lines, so the position comes from
            // Cp932::clippedLength and not straight from 158.
            const qsizetype cut = Cp932::clippedLength(bytes.constData(), n, 158);
            f.put(Cp932::decode(bytes.left(cut)), x, id.yUpper);
            f.put(Cp932::decode(bytes.mid(cut)), x, id.yLower);
        }
    }

    c.put(t.MKSHUKKA, w - 367, 286);
    b.put(t.MENSHORI, w - 352.5, 277);
    b.put(t.ZAISITU, w - 352.5, 271);
    const qsizetype netu = byteLength(t.NETUSHORI);
    // Up to 33 bytes use group b, 34 to 79 the smaller letters of group g; longer texts are not
    // drawn.
    if (netu <= 33)
        b.put(t.NETUSHORI, w - 352.5, 265);
    else if (netu <= 79)
        g.put(t.NETUSHORI, w - 352.5, 265);
    c.put(t.MISNO, w - 352.5, 258);
    c.put(t.SURYO, w - 322, 286);
    c.put(t.OKIBA, w - 246, 286);
    c.put(t.NOUKU, w - 224, 286);
    b.put(t.MISDAY, w - 275, 289);
    b.put(t.NOUKI, w - 275, 283);

    // A lone "-" counts as no barcode, just like an empty value.
    const bool hasBarcode = !t.BARCODE.isEmpty() && t.BARCODE != QLatin1String("-");
    // A new default holds for the texts that follow in the same group. The dates above must
    // therefore come before it, and the switch back to 0 must come before VER, or VER would be
    // turned as well.
    b.raw(rotatedDefault("90"));
    b.put(hasBarcode ? t.BARCODE : QString(), w - 413, 215);
    b.raw(rotatedDefault("0"));
    if (hasBarcode)
        PutBitmap(t.BarcodePath);

    // The text is centred on its point, so the point moves right by one unit per byte: four bytes
    // on a width of 420 give x = 384.
    b.put(t.VER, w - 40 + double(byteLength(t.VER)), 282.5);
    e.put(t.CM, w - 212, 288.5);
    a.put(t.ErrorMessage, w - 410, 45);
    // The note sits 10 units above the error message, as y grows upwards.
    if (hasCentreHoleNote(t.SINACD))
        a.put(QStringLiteral("寸法によりセンター穴がつく場合があります。"), w - 410, 55);

    // Commands inside a group are parted by CR alone, so each group ends up as one CR LF line of
    // the script.
    for (const TextGroup *group : { &a, &b, &c, &d, &e, &f, &g }) {
        m_script += Cp932::encode(group->text);
        m_script += "\r\n";
    }
}

QString CadServerWrap::SavePdf(const QString &kind)
{
    QString pdfPath;
    if (kind == QLatin1String("PDF")) {
        line({ QStringLiteral("SET_PDF_PAPER_SIZE"), num(m_width), num(m_height), QStringLiteral("0.0"),
            QStringLiteral("600.0"), QStringLiteral("1.0") });
        line({ QStringLiteral("SET_PDF_ATTRIBUTE"), QStringLiteral("Korvel"), QStringLiteral("KELD設計図"),
            QStringLiteral("ANGLE"), QStringLiteral("partsId") });
        pdfPath = QDir(m_work).filePath(numberedName("pdf%5d.pdf", m_random(99999)));
        line({ QStringLiteral("SAVE_PDF_FILE"), pdfPath });
    }
    // Closes what the constructor opened, for every kind. Nothing may be drawn after this call,
    // since later commands would follow the close and miss the saved file.
    line({ QStringLiteral("CLOSE_DATABASE") });
    QString error;
    if (!writeFileAtomically(m_scriptPath, m_script, &error))
        throw ECLSException(KeldErrors::Undefined);
    // This is only the name written into the script; the PDF itself comes from the converter.
    return pdfPath;
}

QString TPdftemp::make(const INIProperty &job, const QString &root, const QString &workFolder, const QString &converter)
{
    const DrawPaper paper(420, 297, job);
    CadServerWrap cad(QStringLiteral("MFRAME-A3.DP1"), paper.width, paper.height, root, workFolder);
    cad.DrawSheet(paper);
    // The script has to be on disk before the converter starts, because the converter gets only
    // its path.
    const QString pdfPath = cad.SavePdf(QStringLiteral("PDF"));
    const QString program
        = converter.isEmpty() ? QuarnPaths::findCaseInsensitive(root, QStringLiteral("cadroot/bin/TRASKO")) : converter;
    // The converter is short-lived; waiting for it means the sheet is complete when this
    // program ends and nothing is left running behind it.
    QProcess proc;
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc.setStandardOutputFile(QProcess::nullDevice());
    proc.start(program, { QStringLiteral("/t"), cad.scriptPath() });
    // A failed start skips the wait. A converter still running after 30 seconds is killed and then
    // waited for, so that it is gone before proc is destroyed. The path is returned in each of
    // these cases and is no proof that the PDF exists.
    if (proc.waitForStarted(-1) && !proc.waitForFinished(30000)) {
        proc.kill();
        proc.waitForFinished(-1);
    }
    return pdfPath;
}
