/*
 * Reads RTF bytes into a QTextDocument through a single cursor, in one pass without building a
 * tree. RtfParser walks the bytes: braces push and pop a GroupState, and control words found in
 * the sorted Words table change that state or fill the font and colour tables. Text bytes collect
 * in bytes_ until a brace, control word or character decodes them in the code page of the current
 * font. Decoded characters gather in text_ while the character state stays the same, and each run
 * is inserted with a format cached by its resolved Look. Paragraph marks wait until text follows
 * them, and MaxRtfParagraphs and MaxRtfFormats bound paragraphs and formats. Data that does not
 * begin with "{\rtf" is read as plain text.
 */
#include "RtfReader.h"

#include "CodePage.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Where the current group's text goes: into the document, into font names, into the colour table's
// separators, or nowhere.
enum class Destination : quint8 { Text, FontTable, ColourTable, Skip };

enum class Alignment : quint8 { Left, Centre, Right, Justify };

// Character properties as RTF sets them, with fonts and colours by table number; every character
// of one run shares one CharState.
struct CharState {
    int font = -1;  // number in the font table; -1 none
    // 24 half-points is 12 points.
    int halfPoints = 24;
    int colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    bool operator==(const CharState&) const = default;
};

// The look of a text run as the document keeps it: the font's name and the
// colour's value rather than their numbers in the tables.
struct Look {
    QString family;
    int halfPoints = 0;
    QRgb colour = 0;
    bool hasColour = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    // Equality and qHash cover every field, so runs that look alike share one cached format.
    bool operator==(const Look&) const = default;
};

size_t qHash(const Look& look, size_t seed = 0)
{
    return qHashMulti(seed, look.family, look.halfPoints, look.colour, look.hasColour, look.bold, look.italic,
                      look.underline, look.strike);
}

// How far apart two looks are: the four switches weigh most, then the size, the
// colour and last the font.
qint64 distance(const Look& a, const Look& b)
{
    const qint64 switches = (a.bold != b.bold) + (a.italic != b.italic) + (a.underline != b.underline)
                            + (a.strike != b.strike);
    // 766 is above any colour difference (at most 3 × 255 = 765), so having a colour against
    // having none outweighs every difference in colour.
    const qint64 colour = a.hasColour != b.hasColour ? 766
                          : qAbs(qRed(a.colour) - qRed(b.colour)) + qAbs(qGreen(a.colour) - qGreen(b.colour))
                                + qAbs(qBlue(a.colour) - qBlue(b.colour));
    // Each weight outranks all below it. The colour term is at most 1532, under the 2048 of one
    // half-point. The size term is at most 3275 × 2048, under the 2^32 of one switch. Example:
    // bold against plain at the same size gives 2^32, and 12 against 13 points gives 2 × 2048 =
    // 4096.
    return (switches << 32) + (qint64(qAbs(a.halfPoints - b.halfPoints)) << 11) + (colour << 1)
           + (a.family != b.family);
}

struct GroupState {
    CharState chars;
    Alignment alignment = Alignment::Left;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;  // \ucN: fallback characters after each \uN
    bool skippedByStar = false;  // only \* skips the text group: a field result so marked is shown
};

struct FontEntry {
    QString name;
    // Charset 1 maps to 0 in codePageOfCharset, which stands for the document's code page.
    int charset = 1;  // 1: the document's code page
    int codePage = 0;  // \cpgN, over the charset's
};

enum class Word : quint8 {
    Ansi, AnsiCodePage, Mac, Pc, Pca, DefaultFont, FontTable, ColourTable, SkipGroup, FieldResult,
    Paragraph, Line, Tab, ParagraphDefaults, AlignLeft, AlignCentre, AlignRight, AlignJustify,
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, Font, FontSize, Colour, Red, Green, Blue,
    FontCharset, FontCodePage, Unicode, UnicodeSkip, Binary, Character,
};

struct WordEntry {
    std::string_view name;
    Word word;
    char16_t character = 0;  // for Word::Character
};

// Sorted by name for the binary search.
constexpr WordEntry Words[] = {
    {"annotation", Word::SkipGroup},     {"ansi", Word::Ansi},
    {"ansicpg", Word::AnsiCodePage},     {"atnauthor", Word::SkipGroup},
    {"atnid", Word::SkipGroup},          {"b", Word::Bold},
    {"bin", Word::Binary},               {"blue", Word::Blue},
    {"bullet", Word::Character, 0x2022}, {"cell", Word::Tab},
    {"cf", Word::Colour},                {"colortbl", Word::ColourTable},
    {"cpg", Word::FontCodePage},
    {"datastore", Word::SkipGroup},      {"deff", Word::DefaultFont},
    {"emdash", Word::Character, 0x2014}, {"emspace", Word::Character, 0x2003},
    {"endash", Word::Character, 0x2013}, {"enspace", Word::Character, 0x2002},
    {"f", Word::Font},                   {"fcharset", Word::FontCharset},
    {"fldinst", Word::SkipGroup},        {"fldrslt", Word::FieldResult},
    {"fonttbl", Word::FontTable},
    {"footer", Word::SkipGroup},         {"footerf", Word::SkipGroup},
    {"footerl", Word::SkipGroup},        {"footerr", Word::SkipGroup},
    {"footnote", Word::SkipGroup},       {"fs", Word::FontSize},
    {"green", Word::Green},              {"header", Word::SkipGroup},
    {"headerf", Word::SkipGroup},        {"headerl", Word::SkipGroup},
    {"headerr", Word::SkipGroup},        {"i", Word::Italic},
    {"info", Word::SkipGroup},           {"ldblquote", Word::Character, 0x201C},
    {"line", Word::Line},                {"listoverridetable", Word::SkipGroup},
    {"listtable", Word::SkipGroup},      {"lquote", Word::Character, 0x2018},
    {"mac", Word::Mac},                  {"nestcell", Word::Tab},
    {"nonesttables", Word::SkipGroup},
    {"nonshppict", Word::SkipGroup},     {"object", Word::SkipGroup},
    {"page", Word::Paragraph},           {"par", Word::Paragraph},
    {"pard", Word::ParagraphDefaults},   {"pc", Word::Pc},
    {"pca", Word::Pca},                  {"pict", Word::SkipGroup},
    {"plain", Word::Plain},              {"qc", Word::AlignCentre},
    {"qd", Word::AlignJustify},          {"qj", Word::AlignJustify},
    {"ql", Word::AlignLeft},             {"qr", Word::AlignRight},
    {"rdblquote", Word::Character, 0x201D}, {"red", Word::Red},
    {"revtbl", Word::SkipGroup},         {"row", Word::Paragraph},
    {"rquote", Word::Character, 0x2019}, {"rsidtbl", Word::SkipGroup},
    {"sect", Word::Paragraph},           {"shp", Word::SkipGroup},
    {"strike", Word::Strike},            {"striked", Word::Strike},
    {"stylesheet", Word::SkipGroup},     {"tab", Word::Tab},
    {"themedata", Word::SkipGroup},      {"u", Word::Unicode},
    {"uc", Word::UnicodeSkip},           {"ul", Word::Underline},
    {"uld", Word::Underline},            {"uldash", Word::Underline},
    {"uldashd", Word::Underline},        {"uldashdd", Word::Underline},
    {"uldb", Word::Underline},           {"ulhwave", Word::Underline},
    {"ulldash", Word::Underline},        {"ulnone", Word::UnderlineNone},
    {"ulth", Word::Underline},           {"ulthd", Word::Underline},
    {"ulthdash", Word::Underline},       {"ulw", Word::Underline},
    {"ulwave", Word::Underline},         {"xmlnstbl", Word::SkipGroup},
};

// Words must stay in byte order for lower_bound; an entry out of order is never found.
const WordEntry* findWord(std::string_view name)
{
    const auto* end = std::end(Words);
    const auto* found = std::lower_bound(std::begin(Words), end, name,
                                         [](const WordEntry& entry, std::string_view n) { return entry.name < n; });
    // Only an exact name matches: "bo" finds nothing, although "b" sorts just before it.
    return found != end && found->name == name ? found : nullptr;
}

// Windows code page of a font's \fcharset; 0 for the document's own.
int codePageOfCharset(int charset)
{
    // Charset 0 gives 1252 whatever \ansicpg says; unlisted charsets give 0, which codePageOfFont
    // replaces with the document's code page.
    switch (charset) {
    case 0: return 1252;
    case 2: return 1252;  // symbol fonts: their bytes are shown as they stand
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 82: return 10003;  // the Mac's old Johab: Korean
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

// Caps the stack at 4096 saved states however deeply the data nests.
constexpr int MaxDepth = 4096;  // deeper groups share their parent's state
constexpr int DefaultHalfPoints = 24;

class RtfParser {
public:
    // data, cursor and stop are held by reference, so the parser must not outlive the call that
    // made it, as in ReadRtf.
    RtfParser(const QByteArray& data, QTextCursor& cursor, const std::function<bool()>& stop)
        : data_(data)
        , cursor_(cursor)
        , stop_(stop)
    {
    }

    void Run()
    {
        const qsizetype size = data_.size();
        // steps counts every token, and stop is asked once every 4096, so a cancelled read ends
        // within that many tokens.
        for (unsigned steps = 1; pos_ < size && !finished_; ++steps) {
            if (steps % 4096 == 0 && stop_ && stop_())
                break;
            const char c = data_.at(pos_);
            if (c == '{') {
                ++pos_;
                openGroup();
            } else if (c == '}') {
                ++pos_;
                closeGroup();
            } else if (c == '\\') {
                ++pos_;
                controlWord();
            } else {
                ++pos_;
                // Line breaks in the source only lay it out; a paragraph comes from a control word
                // or from a backslash before the break.
                if (c == '\r' || c == '\n')
                    continue;
                if (skipFallback())
                    continue;
                if (c == '\t')
                    appendChar(u'\t');
                else if (static_cast<unsigned char>(c) >= 0x20)
                    appendByte(c);
            }
        }
        // Whatever is still buffered at the end, including text after a missing closing brace,
        // reaches the document.
        flushBytes();
        flushText();
        // Sets the last paragraph's alignment only when no mark closed it, since paragraph() sets
        // it otherwise; past the paragraph limit, none is set.
        if (!paragraphClosed_ && !merged_)
            setBlockAlignment(lastTextAlignment_);
    }

private:
    // ---- groups ----

    void openGroup()
    {
        // Bytes before the brace are decoded under the state they were written in, and a brace
        // ends any pending fallback skip.
        flushBytes();
        pendingSkip_ = 0;
        // Past MaxDepth the state is not saved; overflow_ counts how many closes must pop nothing.
        if (static_cast<int>(stack_.size()) >= MaxDepth)
            ++overflow_;
        else
            stack_.push_back(state_);
        // A \* applies only to the group it opens, so the flag never passes to a child group.
        state_.skippedByStar = false;
        // finished_ can be set only once a group has opened.
        started_ = true;
    }

    void closeGroup()
    {
        flushBytes();
        pendingSkip_ = 0;
        // A font entry closed by its brace, without a semicolon, still gets its name.
        if (state_.destination == Destination::FontTable)
            commitFont();
        if (overflow_ > 0) {
            --overflow_;
        } else if (!stack_.empty()) {
            state_ = stack_.back();
            stack_.pop_back();
        }
        // What follows the outermost group's end (a trailing NUL) is not part of the text.
        if (started_ && stack_.empty() && overflow_ == 0)
            finished_ = true;
    }

    // ---- control words and symbols ----

    void controlWord()
    {
        const qsizetype size = data_.size();
        if (pos_ >= size)
            return;
        const char first = data_.at(pos_);
        if (!isLetter(first)) {
            ++pos_;
            controlSymbol(first);
            return;
        }
        const qsizetype start = pos_;
        while (pos_ < size && isLetter(data_.at(pos_)))
            ++pos_;
        // Names are cut to 32 letters; no entry is that long, so a longer name finds nothing.
        const std::string_view name(data_.constData() + start, static_cast<size_t>(std::min<qsizetype>(pos_ - start, 32)));
        bool hasParameter = false;
        bool negative = false;
        qint64 value = 0;
        // A minus counts only before a digit: in "\b-x" the word has no parameter, and the minus
        // is read as text.
        if (pos_ + 1 < size && data_.at(pos_) == '-' && isDigit(data_.at(pos_ + 1))) {
            negative = true;
            ++pos_;
        }
        while (pos_ < size && isDigit(data_.at(pos_))) {
            hasParameter = true;
            // The parameter stops at 2147483647 rather than overflowing, so negated it is at least
            // -2147483647.
            value = std::min<qint64>(value * 10 + (data_.at(pos_) - '0'), INT32_MAX);
            ++pos_;
        }
        // One space ends the word and belongs to it; a second space is text.
        if (pos_ < size && data_.at(pos_) == ' ')
            ++pos_;
        const int parameter = static_cast<int>(negative ? -value : value);

        const WordEntry* entry = findWord(name);
        // Binary data is skipped by its count wherever it stands.
        if (entry && entry->word == Word::Binary) {
            flushBytes();
            // \binN skips N raw bytes even in skipped groups and during fallback, clamped to the
            // bytes left; a negative count skips none.
            pos_ += std::clamp<qint64>(parameter, 0, size - pos_);
            return;
        }
        // The \* flag is used up by the next control word, whatever word it is.
        const bool starred = std::exchange(state_.skippedByStar, false);
        if (skipFallback() || !entry)
            return;
        // For {\*\fldrslt ...} in text, \* set Skip and noted that the group was text; this puts
        // Text back, so the field's result is shown.
        if (starred && entry->word == Word::FieldResult)
            state_.destination = Destination::Text;
        // Inside skipped groups, even header words such as \ansi or \f are ignored.
        if (state_.destination == Destination::Skip)
            return;
        flushBytes();
        handleWord(*entry, hasParameter, parameter);
    }

    void controlSymbol(char symbol)
    {
        if (symbol == '\'') {
            // \'hh reads two hex digits as one byte, which goes through the code page like plain
            // text.
            const int high = pos_ < data_.size() ? hexValue(data_.at(pos_)) : -1;
            const int low = pos_ + 1 < data_.size() ? hexValue(data_.at(pos_ + 1)) : -1;
            if (high < 0 || low < 0)
                return;  // not a byte: the characters are read as text
            pos_ += 2;
            // The byte counts as one fallback character.
            if (!skipFallback())
                appendByte(static_cast<char>(high * 16 + low));
            return;
        }
        if (skipFallback())
            return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            appendByte(symbol);
            break;
        case '~':
            appendChar(u'\u00A0');
            break;
        case '_':
            appendChar(u'\u2011');
            break;
        case '\t':
            appendChar(u'\t');
            break;
        case '\r':
        case '\n':
            // A backslash before a line break makes a paragraph in text and nothing elsewhere.
            if (state_.destination == Destination::Text)
                paragraph();
            break;
        case '*':
            flushBytes();
            // Outside text the flag stays false, so a starred field result there stays skipped.
            state_.skippedByStar = state_.destination == Destination::Text;
            state_.destination = Destination::Skip;
            break;
        default:
            break;  // optional hyphen, index and other marks
        }
    }

    void handleWord(const WordEntry& entry, bool hasParameter, int parameter)
    {
        // Toggles: "\b" and "\b1" are on, "\b0" is off.
        const bool on = !hasParameter || parameter != 0;
        CharState& chars = state_.chars;
        switch (entry.word) {
        // These header words act in any destination but Skip.
        case Word::Ansi: ansiCodePage_ = 1252; break;
        case Word::AnsiCodePage: ansiCodePage_ = std::clamp(parameter, 0, 65535); break;
        case Word::Mac: ansiCodePage_ = 10000; break;
        case Word::Pc: ansiCodePage_ = 437; break;
        case Word::Pca: ansiCodePage_ = 850; break;
        case Word::DefaultFont: defaultFont_ = parameter; break;
        case Word::FontTable: state_.destination = Destination::FontTable; break;
        case Word::ColourTable:
            state_.destination = Destination::ColourTable;
            // A second colour table replaces the first.
            colours_.clear();
            colourPending_ = {};
            break;
        case Word::SkipGroup: state_.destination = Destination::Skip; break;
        case Word::Font:
            if (state_.destination == Destination::FontTable) {
                // \fN in the font table ends the entry before it and starts entry N with the
                // default charset.
                commitFont();
                fontNumber_ = parameter;
                fonts_.insert(fontNumber_, FontEntry());
            } else {
                chars.font = parameter;
            }
            break;
        case Word::FontCharset:
            // \fcharset before any \f, or for an entry not in the table, is ignored.
            if (state_.destination == Destination::FontTable && fonts_.contains(fontNumber_))
                fonts_[fontNumber_].charset = parameter;
            break;
        case Word::FontCodePage:
            if (state_.destination == Destination::FontTable && fonts_.contains(fontNumber_))
                fonts_[fontNumber_].codePage = std::clamp(parameter, 0, 65535);
            break;
        // Parts clamp to 0..255; colourSet_ marks that the entry is not the automatic colour.
        case Word::Red: colourPending_.setRed(std::clamp(parameter, 0, 255)); colourSet_ = true; break;
        case Word::Green: colourPending_.setGreen(std::clamp(parameter, 0, 255)); colourSet_ = true; break;
        case Word::Blue: colourPending_.setBlue(std::clamp(parameter, 0, 255)); colourSet_ = true; break;
        case Word::Unicode: {
            // A unit of UTF-16; negative numbers stand for those above 32767.
            const int unit = std::clamp(parameter, -32768, 65535);
            appendChar(static_cast<char16_t>(unit < 0 ? unit + 65536 : unit));
            // The next unicodeSkip characters, hex bytes or control words are the fallback for
            // readers without Unicode, and are dropped.
            pendingSkip_ = state_.unicodeSkip;
            break;
        }
        case Word::UnicodeSkip: state_.unicodeSkip = std::clamp(parameter, 0, 65535); break;
        default:
            if (state_.destination == Destination::Text)
                handleTextWord(entry, on, parameter);
            break;
        }
    }

    void handleTextWord(const WordEntry& entry, bool on, int parameter)
    {
        CharState& chars = state_.chars;
        switch (entry.word) {
        case Word::Paragraph: paragraph(); break;
        case Word::Line: appendChar(QChar::LineSeparator); break;
        case Word::Tab: appendChar(u'\t'); break;
        case Word::Character: appendChar(entry.character); break;
        case Word::ParagraphDefaults: state_.alignment = Alignment::Left; break;
        case Word::AlignLeft: state_.alignment = Alignment::Left; break;
        case Word::AlignCentre: state_.alignment = Alignment::Centre; break;
        case Word::AlignRight: state_.alignment = Alignment::Right; break;
        case Word::AlignJustify: state_.alignment = Alignment::Justify; break;
        // Resets the character state to defaults with the document's default font; the alignment
        // stays, since it belongs to the paragraph.
        case Word::Plain: chars = CharState{defaultFont_}; break;
        case Word::Bold: chars.bold = on; break;
        case Word::Italic: chars.italic = on; break;
        case Word::Underline: chars.underline = on; break;
        case Word::UnderlineNone: chars.underline = false; break;
        case Word::Strike: chars.strike = on; break;
        // \fs0 or a negative size gives 24; sizes are capped at 3276 half-points, which is 1638
        // points.
        case Word::FontSize: chars.halfPoints = parameter > 0 ? std::min(parameter, 3276) : DefaultHalfPoints; break;
        // An index past the colour table is kept, and lookOf then gives no colour.
        case Word::Colour: chars.colour = std::max(parameter, 0); break;
        default: break;
        }
    }

    // ---- text ----

    bool skipFallback()
    {
        if (pendingSkip_ <= 0)
            return false;
        --pendingSkip_;
        return true;
    }

    void appendByte(char byte)
    {
        switch (state_.destination) {
        case Destination::Text:
        case Destination::FontTable:
            // In the font table, a semicolon ends the entry's name.
            if (state_.destination == Destination::FontTable && byte == ';') {
                flushBytes();
                commitFont();
                return;
            }
            // The code page is taken at a run's first byte. A font change comes only through a
            // control word, which flushes first, so a buffered run has one font.
            if (bytes_.isEmpty())
                bytesCodePage_ = codePageOfFont();
            bytes_.append(byte);
            break;
        case Destination::ColourTable:
            if (byte == ';') {
                // Each semicolon ends an entry, and an entry with no \red, \green or \blue is
                // invalid, the automatic colour. "{\colortbl;\red255\green0\blue0;}" gives an
                // invalid entry 0 and red as entry 1.
                colours_.append(colourSet_ ? colourPending_ : QColor());
                colourPending_ = QColor(0, 0, 0);
                colourSet_ = false;
            }
            break;
        case Destination::Skip:
            break;
        }
    }

    void appendChar(QChar ch)
    {
        if (ch == QChar::ObjectReplacementCharacter)  // stands for an object a note cannot hold
            return;
        if (state_.destination == Destination::FontTable) {
            fontName_.append(ch);
            return;
        }
        if (state_.destination != Destination::Text)
            return;
        // Buffered bytes go into the text before this character.
        flushBytes();
        // The mark before this text becomes a block only now, so a final \par adds no empty
        // paragraph.
        if (paragraphClosed_)
            startParagraph();
        addText(ch);
    }

    void addText(QChar ch)
    {
        // A change of character state ends the run, which is inserted with the state it was
        // written in.
        if (!text_.isEmpty() && !(textState_ == state_.chars))
            flushText();
        textState_ = state_.chars;
        // Remembered for the last paragraph, which may have no mark to close it.
        lastTextAlignment_ = state_.alignment;
        text_.append(ch);
    }

    // A font number the table does not hold stands for the default font.
    const FontEntry* fontEntry(int number) const
    {
        auto entry = fonts_.constFind(number);
        if (entry == fonts_.cend())
            entry = fonts_.constFind(defaultFont_);
        // nullptr when neither the number nor the default font is in the table; the run then has
        // no family.
        return entry != fonts_.cend() ? &*entry : nullptr;
    }

    int codePageOfFont() const
    {
        const FontEntry* font =
            fontEntry(state_.destination == Destination::FontTable ? fontNumber_ : state_.chars.font);
        // \cpg wins over \fcharset, which wins over the document's code page from \ansicpg, \ansi,
        // \mac, \pc or \pca.
        const int codePage = !font ? 0 : font->codePage ? font->codePage : codePageOfCharset(font->charset);
        return codePage ? codePage : ansiCodePage_;
    }

    // Bytes of one code page are decoded together, so that the two bytes of an East
    // Asian character meet.
    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        // The buffer is emptied before decoding, since appendChar calls flushBytes again.
        const QByteArray bytes = std::exchange(bytes_, QByteArray());
        const QString decoded = CodePage::Decode(bytes, CodePage::NameOf(bytesCodePage_));
        for (const QChar ch : decoded)
            appendChar(ch);
    }

    void flushText()
    {
        if (text_.isEmpty())
            return;
        cursor_.insertText(withoutLoneSurrogates(text_), formatOf(lookOf(textState_)));
        text_.clear();
    }

    // A look beyond the first MaxRtfFormats takes the format of the nearest of them;
    // the looks met are remembered up to a bound, so that a run seldom looks for it.
    QTextCharFormat formatOf(const Look& look)
    {
        if (const auto found = formats_.constFind(look); found != formats_.cend())
            return *found;
        QTextCharFormat format;
        // The first MaxRtfFormats distinct looks each get their own format, in the order they are
        // met.
        if (kept_.size() < size_t(MaxRtfFormats)) {
            kept_.push_back(look);
            format = charFormat(look);
        } else {
            // Beyond that, the kept look at the least distance lends its format; a tie goes to the
            // one met first.
            const Look* nearest = &kept_.front();
            qint64 least = distance(*nearest, look);
            for (const Look& kept : kept_) {
                if (const qint64 d = distance(kept, look); d < least) {
                    least = d;
                    nearest = &kept;
                }
            }
            format = formats_.value(*nearest);
        }
        // The cache stops growing at 64 × MaxRtfFormats looks; after that, a look not cached
        // repeats the search for every run.
        if (formats_.size() < 64 * MaxRtfFormats)
            formats_.insert(look, format);
        return format;
    }

    static QString withoutLoneSurrogates(QString text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text.at(i);
            if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else if (ch.isSurrogate())
                text[i] = QChar::ReplacementCharacter;
        }
        return text;
    }

    Look lookOf(const CharState& chars) const
    {
        Look look;
        if (const FontEntry* font = fontEntry(chars.font))
            look.family = font->name;
        look.halfPoints = chars.halfPoints;
        // Entry 0 of the colour table is usually the automatic colour, written empty.
        look.hasColour = chars.colour < colours_.size() && colours_.at(chars.colour).isValid();
        look.colour = look.hasColour ? colours_.at(chars.colour).rgb() : 0;
        look.bold = chars.bold;
        look.italic = chars.italic;
        look.underline = chars.underline;
        look.strike = chars.strike;
        return look;
    }

    static QTextCharFormat charFormat(const Look& look)
    {
        QTextCharFormat format;
        // Without a family, the format leaves the family to the document's default font.
        if (!look.family.isEmpty())
            SetFontFamily(format, look.family);
        // 24 half-points give 12.0 points.
        format.setFontPointSize(look.halfPoints / 2.0);
        format.setFontWeight(look.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(look.italic);
        format.setFontUnderline(look.underline);
        format.setFontStrikeOut(look.strike);
        if (look.hasColour)
            format.setForeground(QColor::fromRgb(look.colour));
        return format;
    }

    // ---- paragraphs ----

    // The paragraph takes the alignment in force at its mark. The next paragraph
    // starts only when text follows: the mark that ends the last paragraph adds none.
    void paragraph()
    {
        flushBytes();
        // With two marks in a row, the second first opens an empty paragraph, then closes it.
        if (paragraphClosed_)
            startParagraph();  // an empty one
        paragraphClosed_ = true;
        // Past the paragraph limit, marks become line separators within one paragraph, with no
        // alignment of their own.
        if (merged_)
            return;
        flushText();
        // The cursor is still in the block being closed, so the alignment goes to that block.
        setBlockAlignment(state_.alignment);
    }

    void startParagraph()
    {
        paragraphClosed_ = false;
        // blocks_ starts at 1 for the block every document holds, so at most MaxRtfParagraphs
        // blocks are made.
        if (blocks_ < MaxRtfParagraphs) {
            flushText();
            // insertBlock copies the current block's format, so a new block starts with the
            // alignment of the one before it.
            cursor_.insertBlock();
            ++blocks_;
        } else {
            merged_ = true;
            addText(QChar::LineSeparator);
        }
    }

    // A new paragraph has the format of the one before it: only a change is set.
    void setBlockAlignment(Alignment alignment)
    {
        // Indexed by Alignment, whose order is Left, Centre, Right, Justify.
        static constexpr Qt::Alignment flags[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
        // Skips setBlockFormat when the block already has this alignment; the first call always
        // sets it.
        if (alignmentSet_ && alignment == blockAlignment_)
            return;
        QTextBlockFormat format = cursor_.blockFormat();
        format.setAlignment(flags[static_cast<int>(alignment)]);
        cursor_.setBlockFormat(format);
        blockAlignment_ = alignment;
        alignmentSet_ = true;
    }

    // ---- tables ----

    void commitFont()
    {
        // Nothing to commit between entries.
        if (fontNumber_ == NoFont)
            return;
        flushBytes();
        auto entry = fonts_.find(fontNumber_);
        // An entry that already has a name keeps it.
        if (entry != fonts_.end() && entry->name.isEmpty())
            entry->name = fontName_.trimmed();
        fontName_.clear();
        fontNumber_ = NoFont;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // \fN can give no less than -2147483647, so this value never names a font.
    static constexpr int NoFont = INT32_MIN;

    const QByteArray& data_;
    qsizetype pos_ = 0;
    QTextCursor& cursor_;
    const std::function<bool()>& stop_;
    GroupState state_;
    std::vector<GroupState> stack_;
    int overflow_ = 0;
    bool started_ = false;
    bool finished_ = false;
    int pendingSkip_ = 0;

    // 1252 until the header says otherwise.
    int ansiCodePage_ = 1252;
    int defaultFont_ = 0;
    QHash<int, FontEntry> fonts_;
    int fontNumber_ = NoFont;
    QString fontName_;
    QList<QColor> colours_;
    QColor colourPending_ = QColor(0, 0, 0);
    bool colourSet_ = false;

    std::vector<Look> kept_;  // the looks with a format of their own, in the order met
    // The format given to each look met, including looks that borrowed a kept look's format.
    QHash<Look, QTextCharFormat> formats_;

    QByteArray bytes_;
    // The code page of bytes_, taken at its first byte.
    int bytesCodePage_ = 1252;
    QString text_;
    CharState textState_;
    Alignment lastTextAlignment_ = Alignment::Left;
    bool paragraphClosed_ = false;
    // Blocks in the document, starting with the one it always holds.
    int blocks_ = 1;
    bool merged_ = false;  // the paragraphs beyond the limit have begun
    Alignment blockAlignment_ = Alignment::Left;
    bool alignmentSet_ = false;
};

QString plainText(const QByteArray& data)
{
    // Stateless: the data is decoded in one piece. If any byte is not valid UTF-8, the whole text
    // is read as Latin-1, one character per byte.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    // CR LF is replaced first, so that the pair makes one break rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int paragraphs = 1;
    for (QChar& ch : text) {
        // Once the count of breaks passes MaxRtfParagraphs, the remaining breaks become line
        // separators, so plain text is held to the same paragraph limit as RTF.
        if (ch == QLatin1Char('\n') && ++paragraphs > MaxRtfParagraphs)
            ch = QChar::LineSeparator;
    }
    return text;
}

}  // namespace

void SetFontFamily(QTextCharFormat& format, const QString& family)
{
    format.setFontFamilies({family});
    // The family is also kept, as given, in the FontFamilyKey property.
    format.setProperty(FontFamilyKey, family);
}

bool IsRtf(const QByteArray& data)
{
    qsizetype start = 0;
    // Spaces, tabs and line breaks may come before the signature.
    while (start < data.size() && (data.at(start) == ' ' || data.at(start) == '\t' || data.at(start) == '\r'
                                   || data.at(start) == '\n'))
        ++start;
    return QByteArrayView(data).sliced(start).startsWith("{\\rtf");
}

void ReadRtf(const QByteArray& data, QTextDocument* document, const std::function<bool()>& stop)
{
    // The document is emptied first, so its earlier content is replaced.
    document->clear();
    QTextCursor cursor(document);
    // One edit block: the editor lays the text out once.
    cursor.beginEditBlock();
    if (IsRtf(data))
        RtfParser(data, cursor, stop).Run();
    else
        cursor.insertText(plainText(data));
    cursor.endEditBlock();
}
