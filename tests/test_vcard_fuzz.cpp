// Randomized input for the vCard reader, from a fixed seed: exporters' files cut,
// flipped and stuffed with the characters the syntax turns on, random bytes, and
// hostile shapes (a 10 MB line or head, 100 000 nested cards, CR line ends, cards
// beyond the limits). Every case ends within a generous bound, far below what work
// growing faster than the input would take, and nothing crashes.

#include "vcard_fixtures.h"

#include "platform/VCardMapping.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <random>

namespace {

// The bound each hostile case must finish under; it is checked only after the read returns, so it
// reports a slow case but cannot stop a read that never ends.
constexpr qint64 HangBoundMs = 20000;

// Reads every card of a file and does with it all an address book does; whole is
// false when a card was cut or passed over for the reader's limits.
int readAll(const QByteArray& file, bool* whole = nullptr)
{
    // The file's form is kept so that a renamed group card can be written back in that same form.
    VCardText::FileForm form;
    const QByteArray text = VCardText::Normalized(file, &form);
    // Starts true; ReadCards clears it when a card was cut or passed over for its limits.
    bool read = true;
    const QList<VCard> cards = ReadCards(text, "windows-1251", &read);
    for (const VCard& card : cards) {
        MapCard(card);
        CardName(card);
        bool cut = false;
        // A cut category list also counts against whole, so the oversized CATEGORIES case below
        // expects false even though its card is read.
        CardCategories(card, &cut);
        read = read && !cut;
        CardUid(card);
        // Only group cards go through members and a rename, which re-encodes the text into the
        // original form.
        if (IsGroupCard(card)) {
            CardMembers(card);
            VCardText::InForm(RenamedCard(text, card, QStringLiteral("Новое имя, 2")), form);
        }
    }
    if (whole)
        *whole = read;
    return int(cards.size());
}

QByteArray repeated(const QByteArray& piece, int count)
{
    QByteArray out;
    // Reserving once keeps the multi-megabyte cases from regrowing the buffer; e.g. "=\r\n" three
    // bytes times 3 << 20 is 9 437 184 bytes.
    out.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST(VCardFuzz, MutatedFilesNeverBreakTheReader)
{
    // A fixed seed gives every run the same inputs, so a failing round can be reproduced.
    std::mt19937 random(20261210);
    const QByteArray fixtures[] = {Fixtures::Phone21(3000), Fixtures::Desktop21(true), Fixtures::Desktop21(false),
                                   Fixtures::Utf16Export(),  Fixtures::Apple30(),       Fixtures::Modern40()};
    const QByteArray inserts[] = {"=", "\\", "\"", "\r\nBEGIN:VCARD\r\n", "\r\nEND:VCARD\r\n", QByteArray(1, '\0'),
                                  "\r\nAGENT:\r\n", ";", ":", "\r\n ", "=\r\n", ",", "\xD0", "\xFF\xFE"};
    // Gives a position in [0, size), or 0 for an empty file; callers pass size + 1 where the end
    // itself is a valid position, as for truncate and insert.
    auto at = [&](qsizetype size) { return size > 0 ? qsizetype(random() % size) : 0; };
    for (int round = 0; round < 20000; ++round) {
        QByteArray file = fixtures[random() % std::size(fixtures)];
        // Each round applies between one and eight mutations.
        for (int mutations = 1 + int(random() % 8); mutations > 0; --mutations) {
            switch (random() % 4) {
            case 0:
                file.truncate(at(file.size() + 1));
                break;
            case 1:
                file.remove(at(file.size()), qsizetype(random() % 64));
                break;
            case 2:
                // A bit flip needs a byte to flip: on an empty file at() returns 0, which is not a
                // valid index.
                if (!file.isEmpty())
                    file[at(file.size())] ^= char(1 << (random() % 8));
                break;
            default:
                file.insert(at(file.size() + 1), inserts[random() % std::size(inserts)]);
            }
        }
        // The card count is ignored here; the round only has to return.
        readAll(file);
    }
    for (int round = 0; round < 300; ++round) {
        // The buffer is left uninitialized because the loop below overwrites every byte.
        QByteArray noise(4096, Qt::Uninitialized);
        for (char& c : noise)
            c = char(random());
        // Odd rounds feed the noise as the body of an opened card, even rounds as bare bytes.
        readAll(round % 2 ? "BEGIN:VCARD\r\n" + noise : noise);
    }
}

TEST(VCardFuzz, HostileShapesEndSoon)
{
    const QByteArray begin = "BEGIN:VCARD\r\n";
    const QByteArray end = "END:VCARD\r\n";
    const QByteArray tenMegabytes(10 << 20, 'x');
    QByteArray categories = "CATEGORIES:";
    // The <= writes MaxCardCategories + 1 entries, one over the limit, so that case expects whole
    // to be false.
    for (int i = 0; i <= MaxCardCategories; ++i)
        categories += 'c' + QByteArray::number(i) + ',';
    QByteArray types = "TEL;TYPE=";
    // 1 << 20 distinct types, 1 048 576 of them.
    for (int i = 0; i < 1 << 20; ++i)
        types += 't' + QByteArray::number(i) + ',';
    // Each case gives the file, the number of cards readAll must return and whether it must report
    // them whole; nested cards stop at MaxNesting, cards without END give none.
    const struct {
        const char* what;
        QByteArray file;
        int cards;
        bool whole;
    } cases[] = {
        {"10 MB line", begin + "NOTE:" + tenMegabytes + "\r\n" + end, 1, true},
        {"10 MB passed-over line", begin + "PHOTO:" + tenMegabytes + "\r\nFN:A\r\n" + end, 1, true},
        {"10 MB of soft breaks", begin + "NOTE;QUOTED-PRINTABLE:" + repeated("=\r\n", 3 << 20) + end, 1, true},
        {"10 MB of folds", begin + "FN:a" + repeated("\r\n b", 3 << 20) + "\r\n" + end, 1, true},
        {"10 MB head", begin + "X" + repeated(";TYPE=\"a", 1 << 20) + ":v\r\n" + end, 1, true},
        {"10 MB folded head", begin + "X" + repeated("\r\n ;TYPE=\"a", 1 << 20) + ":v\r\n" + end, 1, true},
        {"10 MB of escapes", begin + "N:" + repeated("\\;\\,\\", 2 << 20) + "\r\n" + end, 1, true},
        {"100 000 cards with CR line ends", repeated("BEGIN:VCARD\rFN:x\rEND:VCARD\r", 100000), 100000, true},
        {"nested cards", repeated(begin, 100000) + repeated(end, 100000), MaxNesting, false},
        {"nested agents", begin + repeated("AGENT:\r\n" + begin, 100000) + repeated(end, 100001), 1, true},
        {"cards without end", repeated(begin + "FN:x\r\n", 100000), 0, false},
        {"too many properties", begin + repeated("TEL:1\r\n", MaxCardProperties + 1) + end, 1, false},
        {"too many categories", begin + categories + "\r\n" + end, 1, false},
        {"a million types", begin + types + ":1\r\n" + end, 1, false},
        {"one type a million times", begin + "TEL;TYPE=" + repeated("home,", 1 << 20) + ":1\r\n" + end, 1, true},
    };
    for (const auto& c : cases) {
        QElapsedTimer timer;
        timer.start();
        bool whole = true;
        EXPECT_EQ(readAll(c.file, &whole), c.cards) << c.what;
        EXPECT_EQ(whole, c.whole) << c.what;
        EXPECT_LT(timer.elapsed(), HangBoundMs) << c.what;
    }
}

}  // namespace
