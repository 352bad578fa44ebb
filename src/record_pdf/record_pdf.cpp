/*
 * Builds a record's PDF in memory and can then put the finished bytes in a file. The pages are
 * laid out first, against font metrics taken from the PDF writer itself, so the widths used for
 * layout are those of the fonts drawn later. Layout works in points, and painting multiplies each
 * coordinate by the writer's dots per point. The order matters: the writer's resolution is set,
 * then the measure is built, then the pages are laid out, and only then does the painter start.
 */
#include "record_pdf/record_pdf.h"

#include "record_pdf/record_layout.h"
#include "settings/profile_file.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <map>
#include <stdexcept>

namespace tarnellcd {
namespace {

struct Face {
    TextStyle style;
    bool mono;
    bool bold;
    double points;
};

// Both measuring and painting depend on this table: a style without a row makes PdfMeasure's at()
// throw, and paintPage would pass over its texts.
constexpr Face kFaces[] = {
    {TextStyle::Title, false, true, 15},    {TextStyle::Heading, false, true, 11},
    {TextStyle::Body, false, false, 9},     {TextStyle::Bold, false, true, 9},
    {TextStyle::Small, false, false, 7.5},  {TextStyle::SmallBold, false, true, 7.5},
    {TextStyle::Display, true, false, 7.5},
};

// The families the program carries, added once; never a machine's own.
struct Families {
    QString sans;
    QString mono;
};

const Families& families()
{
    static const Families loaded = [] {
        const auto family = [](const char* resource) {
            const int id = QFontDatabase::addApplicationFont(resource);
            const QStringList names = QFontDatabase::applicationFontFamilies(id);
            // A font that failed to load has id -1, which yields no families, so this one check
            // covers that case too.
            if (names.isEmpty())
                throw std::logic_error(std::string("the program lacks its font ") + resource);
            return names.front();
        };
        // Registered for its effect alone, so the name is dropped: setBold on the sans family then
        // finds a real bold face.
        family(":/tarnellcd/fonts/DejaVuSans-Bold.ttf");
        return Families{family(":/tarnellcd/fonts/DejaVuSans.ttf"),
                        family(":/tarnellcd/fonts/DejaVuSansMono.ttf")};
    }();
    return loaded;
}

QFont fontOf(const Face& face)
{
    QFont font(face.mono ? families().mono : families().sans);
    font.setPointSizeF(face.points);
    font.setBold(face.bold);
    font.setKerning(false); // each text measures as it is drawn, whatever its neighbours
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging); // never a machine's font for a missing glyph
    return font;
}

// Measures in points on the PDF's own device, as it will be drawn.
class PdfMeasure : public TextMeasure {
  public:
    // The metrics and the scale are fixed here, so a later change of the writer's resolution would
    // not reach them. At 1200 dots per inch the scale is 16.67, and an advance of 500 dots
    // measures 30 points.
    explicit PdfMeasure(QPdfWriter& writer) : m_scale(writer.resolution() / 72.0)
    {
        for (const Face& face : kFaces)
            m_fonts.emplace(face.style, QFontMetricsF(fontOf(face), &writer));
    }
    double width(std::string_view utf8, TextStyle style) const override
    {
        return m_fonts.at(style).horizontalAdvance(
                   QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))) /
               m_scale;
    }
    double lineHeight(TextStyle style) const override
    {
        return m_fonts.at(style).lineSpacing() / m_scale;
    }
    double ascent(TextStyle style) const { return m_fonts.at(style).ascent() / m_scale; }

  private:
    double m_scale;
    std::map<TextStyle, QFontMetricsF> m_fonts;
};

QColor colourOf(Tone tone)
{
    switch (tone) {
    case Tone::Good:
        return QColor(0, 0x66, 0);
    case Tone::Fault:
        return QColor(0xaa, 0, 0);
    case Tone::Note:
        return QColor(0x44, 0x44, 0x44);
    case Tone::Plain:
        break;
    }
    return Qt::black;
}

// Shades go first, then rules, then texts, since later painting covers earlier.
void paintPage(QPainter& painter, const LaidPage& page, const PdfMeasure& measure, double scale)
{
    for (const PlacedShade& shade : page.shades)
        painter.fillRect(
            QRectF(shade.x * scale, shade.y * scale, shade.width * scale, shade.height * scale),
            QColor(0xee, 0xee, 0xee));
    painter.setPen(QPen(QColor(0x77, 0x77, 0x77), 0.5 * scale));
    for (const PlacedRule& rule : page.rules)
        painter.drawLine(QPointF(rule.x1 * scale, rule.y1 * scale),
                         QPointF(rule.x2 * scale, rule.y2 * scale));
    // Going face by face sets each font once a page instead of once a text.
    for (const Face& face : kFaces) {
        painter.setFont(fontOf(face));
        for (const PlacedText& text : page.texts) {
            if (text.style != face.style)
                continue;
            painter.setPen(colourOf(text.tone));
            // drawText wants the baseline, while text.y is the top of the line, hence the ascent.
            // With y 100 and an ascent of 8.5, the baseline is at 108.5 points, or about 1808 dots
            // at 1200 per inch.
            painter.drawText(QPointF(text.x * scale, (text.y + measure.ascent(face.style)) * scale),
                             QString::fromStdString(text.text));
        }
    }
}

} // namespace

std::string recordPdf(const RecordContent& content)
{
    // Declared outside the block so that it outlives the buffer and writer that fill it; both are
    // gone before the bytes are read.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        // The code in the document's information too: read back by verify.
        writer.setTitle(
            QString::fromStdString(content.title + ": " + content.site +
                                   (content.code.empty() ? "" : ", kod " + content.code) +
                                   (content.copies.size() == 2 ? ", egzemplarze: 2" : "")));
        writer.setCreator(QString::fromStdString("tarnellcd " + programVersion()));
        const PdfMeasure measure(writer);
        std::vector<LaidPage> pages;
        // With no copies named, the list becomes one empty name, so the record is still laid out
        // once.
        for (const std::string& copy :
             content.copies.empty() ? std::vector<std::string>{""} : content.copies)
            for (LaidPage& page : layoutRecord(content, measure, {}, copy))
                pages.push_back(std::move(page));
        const double scale = writer.resolution() / 72.0;
        QPainter painter(&writer);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // The writer begins with its first page open: three pages need two calls, and a call
            // at i = 0 would leave a blank page in front.
            if (i > 0)
                writer.newPage();
            paintPage(painter, pages[i], measure, scale);
        }
        painter.end();
    }
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

void writeRecordPdf(const RecordContent& content, const std::filesystem::path& path)
{
    // The bytes are complete before the file is touched, so a layout that throws leaves an
    // existing file alone.
    if (!replaceFileAtomically(path, recordPdf(content)))
        throw FileWriteError(path);
}

} // namespace tarnellcd
