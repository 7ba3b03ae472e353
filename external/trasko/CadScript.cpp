/*
 * Turns a tab-separated drawing script in code page 932 into a PDF page. parseCadScript cuts the
 * bytes into named commands with fields, and renderCadScript goes through them twice: first for
 * the sheet settings, then to draw in script order. Colour and text style are running state that
 * later commands use. Renderer maps the script's millimetres, measured from the bottom left, to
 * the painter's units. The page is written under a temporary name and renamed when finished.
 */
#include "CadScript.h"

#include "Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

// Device units per inch: it sets the writer's resolution and is the factor in Renderer::mm, and
// the two must agree for lengths to come out true.
constexpr int kResolution = 600;

// The text settings in force; they hold until the next SET_TEXT_DEFAULT.
struct TextStyle
{
    QString justification = QStringLiteral("CENTER_CENTER");
    double angle = 0;
    QString font = QStringLiteral("MS_MINCHO");
    double height = 4; // millimetres
};

// Sheet settings gathered before drawing. The default size is A3 landscape in millimetres.
struct Sheet
{
    double width = 420, height = 297;
    QString pdfPath;
    QString creator, title, subject;
};

// A missing or unreadable number counts as 0, so a faulty field does not stop the drawing.
double toNumber(const QString &s)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// Reads "x,y". value() gives an empty string for a missing part, so "10" becomes the point (10,
// 0).
QPointF toPoint(const QString &s)
{
    const QStringList xy = s.split(QLatin1Char(','));
    return { toNumber(xy.value(0)), toNumber(xy.value(1)) };
}

QString fontFamily(const QString &face)
{
    // The font files are registered once per process, on first use. The flag is set before the
    // attempt, so missing files are not looked for again.
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        for (const char *file : { "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
                 "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf" }) {
            if (QFileInfo::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
    }
    return face.contains(QLatin1String("GOTHIC"), Qt::CaseInsensitive) ? QStringLiteral("IPAGothic")
                                                                       : QStringLiteral("IPAMincho");
}

QColor colourOf(int n)
{
    static const QColor table[] = { Qt::black, Qt::black, Qt::red, Qt::darkGreen, QColor(200, 160, 0), Qt::blue,
        QColor(128, 0, 128), QColor(0, 160, 220), Qt::white, Qt::gray };
    // Numbers outside 0 to 9 fall back to black.
    return n >= 0 && n <= 9 ? table[n] : QColor(Qt::black);
}

class Renderer
{
public:
    explicit Renderer(const Sheet &sheet, QPainter &p)
        : m_sheet(sheet)
        , m_p(p)
    {
    }

    double mm(double v) const { return v * kResolution / 25.4; }
    // The y axis is turned over because the painter counts downwards from the top: on a sheet 297
    // mm high, y = 10 lies 287 mm below the top edge.
    QPointF at(QPointF pt) const { return { mm(pt.x()), mm(m_sheet.height - pt.y()) }; }

    void pen(int colour) { m_p.setPen(QPen(colourOf(colour), mm(0.25))); }

    void frame()
    {
        // The A-size frame: a border 10 mm in and a title block of six rows at the bottom right.
        const double w = m_sheet.width, h = m_sheet.height;
        m_p.setPen(QPen(Qt::black, mm(0.5)));
        m_p.drawRect(QRectF(at({ 10, h - 10 }), at({ w - 10, 10 })));
        m_p.setPen(QPen(Qt::black, mm(0.25)));
        // The block is 170 mm wide and reaches from y = 10 to 70, so lines at 20 to 60 give rows
        // of 10 mm. The upright line cuts off a first column of 30 mm.
        const double left = w - 180;
        m_p.drawRect(QRectF(at({ left, 70 }), at({ w - 10, 10 })));
        for (double y : { 20.0, 30.0, 40.0, 50.0, 60.0 })
            m_p.drawLine(at({ left, y }), at({ w - 10, y }));
        m_p.drawLine(at({ left + 30, 10 }), at({ left + 30, 70 }));
    }

    void text(const TextStyle &style, const QString &value, QPointF pos)
    {
        if (value.isEmpty())
            return;
        QFont font(fontFamily(style.font));
        // The height becomes device units: 4 mm is 94 at 600 per inch. The minimum of 1 is there
        // because Qt does not accept a pixel size of 0.
        font.setPixelSize(qMax(1, int(std::lround(mm(style.height)))));
        m_p.setFont(font);
        const QFontMetricsF fm(font);
        const double width = fm.horizontalAdvance(value);
        // dx and dy shift the start of the baseline away from the anchor point. Justifications
        // that name neither LEFT nor RIGHT are centred across.
        double dx = -width / 2;
        if (style.justification.startsWith(QLatin1String("LEFT")))
            dx = 0;
        else if (style.justification.startsWith(QLatin1String("RIGHT")))
            dx = -width;
        // With ascent 80 and descent 20 the baseline goes 30 below the anchor, so the text reaches
        // 50 to either side. BOTTOM puts the baseline itself on the anchor, and descenders hang
        // below it.
        double dy = (fm.ascent() - fm.descent()) / 2; // _CENTER
        if (style.justification.endsWith(QLatin1String("BOTTOM")))
            dy = 0;
        else if (style.justification.endsWith(QLatin1String("TOP")))
            dy = fm.ascent();
        m_p.save();
        // Moving the origin to the anchor before turning makes the text rotate about that point,
        // with its offsets. The angle is negated because QPainter turns clockwise for positive
        // values, so script angles run counter-clockwise.
        m_p.translate(at(pos));
        m_p.rotate(-style.angle);
        m_p.drawText(QPointF(dx, dy), value);
        m_p.restore();
    }

    // pos is the centre of the image. The printed size follows from pixels and dpi: 300 pixels at
    // 300 dpi are 25.4 mm. A dpi of 0 or less counts as 96, and an image that cannot be loaded is
    // skipped.
    void bitmap(const QString &path, QPointF pos, double dpiX, double dpiY)
    {
        QImage image(path);
        if (image.isNull())
            return;
        const double w = image.width() / (dpiX > 0 ? dpiX : 96) * 25.4;
        const double h = image.height() / (dpiY > 0 ? dpiY : 96) * 25.4;
        m_p.drawImage(
            QRectF(at({ pos.x() - w / 2, pos.y() + h / 2 }), at({ pos.x() + w / 2, pos.y() - h / 2 })), image);
    }

    QPainter &painter() { return m_p; }

private:
    // Both members are references, so the sheet and the painter must outlive the renderer.
    const Sheet &m_sheet;
    QPainter &m_p;
};

} // namespace

std::vector<CadCommand> parseCadScript(const QByteArray &bytes)
{
    std::vector<CadCommand> commands;
    const QString text = Cp932::decode(bytes);
    // Lines end at CR LF, and only these count for the line number. A lone CR inside a line
    // separates further commands, which share that number.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        for (const QString &part : line.split(QLatin1Char('\r'))) {
            QStringList fields = part.split(QLatin1Char('\t'));
            // split() returns at least one entry even for an empty text, so takeFirst() has
            // something to take; blank parts are then skipped by the name test.
            const QString name = fields.takeFirst().trimmed();
            if (name.isEmpty())
                continue;
            // A default line may end in the two characters backslash and n.
            if (!fields.isEmpty() && fields.last().endsWith(QLatin1String("\\n")))
                fields.last().chop(2);
            commands.push_back({ name, fields, i + 1 });
        }
    }
    return commands;
}

// error may be null and is written only on failure.
bool renderCadScript(const std::vector<CadCommand> &commands, QString *error)
{
    Sheet sheet;
    bool paperSet = false;
    // The page size must be known before the painter begins, hence this pass of its own.
    // SET_PDF_PAPER_SIZE wins over PUT_SHEET whichever comes first, and among repeats of one
    // command the last counts.
    for (const CadCommand &c : commands) {
        if (c.name == QLatin1String("SET_PDF_PAPER_SIZE") && c.fields.size() >= 2) {
            sheet.width = toNumber(c.fields[0]);
            sheet.height = toNumber(c.fields[1]);
            paperSet = true;
        } else if (c.name == QLatin1String("PUT_SHEET") && c.fields.size() >= 3 && !paperSet) {
            sheet.width = toNumber(c.fields[1]);
            sheet.height = toNumber(c.fields[2]);
        } else if (c.name == QLatin1String("SAVE_PDF_FILE") && !c.fields.isEmpty()) {
            sheet.pdfPath = c.fields[0];
        } else if (c.name == QLatin1String("SET_PDF_ATTRIBUTE")) {
            sheet.creator = c.fields.value(0);
            sheet.title = c.fields.value(1);
            sheet.subject = c.fields.value(2);
        }
    }
    if (sheet.pdfPath.isEmpty()) {
        if (error)
            *error = QStringLiteral("SAVE_PDF_FILE がありません");
        return false;
    }
    if (sheet.width <= 0 || sheet.height <= 0) {
        if (error)
            *error = QStringLiteral("用紙サイズが不正です");
        return false;
    }

    // Until the drawing is complete, a PDF already at the target path stays as it was. The inner
    // block destroys the writer, and so closes the file, before the rename.
    const QString partPath = sheet.pdfPath + QStringLiteral(".part");
    {
        QPdfWriter writer(partPath);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QSizeF(sheet.width, sheet.height), QPageSize::Millimeter));
        // Without margins the painter's origin is the corner of the paper, as Renderer::at()
        // assumes.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(sheet.creator);
        writer.setTitle(sheet.title);
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("PDFファイルを作成できません：") + sheet.pdfPath;
            return false;
        }
        Renderer r(sheet, painter);
        TextStyle style;
        int colour = 1;
        r.pen(colour);
        for (const CadCommand &c : commands) {
            const QStringList &f = c.fields;
            if (c.name == QLatin1String("PUT_DRAWING_FILE")) {
                // The named file is not opened. A name starting with "MFRAME-" draws the built-in
                // frame, and other names draw nothing.
                if (QFileInfo(f.value(0)).fileName().startsWith(QLatin1String("MFRAME-"), Qt::CaseInsensitive))
                    r.frame();
                // frame() leaves its own black pen behind, so the current colour is set again.
                r.pen(colour);
            } else if (c.name == QLatin1String("SET_COLOR")) {
                colour = int(toNumber(f.value(0)));
                r.pen(colour);
            } else if (c.name == QLatin1String("SET_TEXT_DEFAULT")) {
                style.justification = f.value(0);
                style.angle = toNumber(f.value(1));
                style.font = f.value(2);
                style.height = toNumber(f.value(6));
                // A missing, unreadable or negative height returns to 4 mm.
                if (style.height <= 0)
                    style.height = 4;
            } else if (c.name == QLatin1String("PUT_TEXT")) {
                // Text needs only the colour; r.pen() afterwards brings back the line width for
                // the next line or circle.
                painter.setPen(colourOf(colour));
                r.text(style, f.value(0), toPoint(f.value(1)));
                r.pen(colour);
            } else if (c.name == QLatin1String("PUT_LINE")) {
                painter.drawLine(r.at(toPoint(f.value(0))), r.at(toPoint(f.value(1))));
            } else if (c.name == QLatin1String("PUT_CIRCLE")) {
                const double radius = r.mm(toNumber(f.value(1)));
                painter.drawEllipse(r.at(toPoint(f.value(0))), radius, radius);
            } else if (c.name == QLatin1String("PUT_BITMAP_FILE")) {
                r.bitmap(f.value(0), toPoint(f.value(2)), toNumber(f.value(3)), toNumber(f.value(4)));
            }
        }
        painter.end();
    }
    // QFile::rename does not overwrite an existing file, so the old PDF has to go first.
    QFile::remove(sheet.pdfPath);
    if (!QFile::rename(partPath, sheet.pdfPath)) {
        QFile::remove(partPath);
        if (error)
            *error = QStringLiteral("PDFファイルを保存できません：") + sheet.pdfPath;
        return false;
    }
    return true;
}
