// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "verify/fonts/deckfonts.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

#include "verify/fonts/odfpackage.h"

namespace slate {

namespace {

// One style's parent and the fonts its western text properties give: either a name from the font
// list, looked up later, or a family written directly.
struct StyleFonts {
    QString parent;
    QStringList faces;     // style:font-name: a name from the font list
    QStringList families;  // fo:font-family: a family given directly
};

// Gathers, over every XML part of one deck, the font list, the styles' fonts and the style
// names that something refers to.
class FontScan {
  public:
    // Starts a new XML part: style definitions do not run across parts.
    void beginPart() {
        // The style and font maps are kept across parts, so styles in content.xml can name parents
        // and font faces defined in styles.xml.
        style_.clear();
        inList_ = 0;
    }

    // Reads what `xml` has so far; false, with `why`, when it is not well-formed. A part that
    // arrives in pieces stops at the end of each piece and goes on with the next.
    bool read(QXmlStreamReader& xml, QString* why) {
        // Reads until the reader runs out of data, passing each start and end tag on to take and
        // leave.
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                take(xml.qualifiedName(), xml.attributes());
            else if (token == QXmlStreamReader::EndElement)
                leave(xml.qualifiedName());
        }
        // Running out of data mid-document is expected between pieces. readDeckFonts checks for it
        // once the whole part has been fed.
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
            *why = QStringLiteral("its XML is damaged (%1)").arg(xml.errorString());
            return false;
        }
        return true;
    }

    DeckFonts result() const {
        QSet<QString> done;
        // Starts from every default style and every name some attribute referred to. Names that
        // are not styles are skipped below.
        QStringList pending = defaults_ + QStringList(referenced_.cbegin(), referenced_.cend());
        DeckFonts fonts;
        while (!pending.isEmpty()) {
            const QString name = pending.takeLast();
            const auto style = styles_.constFind(name);
            // done keeps a parent chain that loops back on itself, or a style reached twice, from
            // being walked again.
            if (done.contains(name) || style == styles_.cend())
                continue;
            done.insert(name);
            for (const QString& face : style->faces)
                addOnce(fonts.used, faces_.value(face, face));
            for (const QString& family : style->families)
                addOnce(fonts.used, family);
            // Parents are queued so that inherited fonts count as used: a span style with no font,
            // whose parent names Calibri, yields Calibri.
            if (!style->parent.isEmpty())
                pending << style->parent;
        }
        // faceOrder_ keeps the font list's order, so declaredOnly comes out in document order. A
        // face whose family is also used, in any letter case, is left out.
        for (const QString& face : faceOrder_) {
            const QString family = faces_.value(face);
            if (!family.isEmpty() && !fonts.used.contains(family, Qt::CaseInsensitive))
                addOnce(fonts.declaredOnly, family);
        }
        return fonts;
    }

  private:
    void take(QStringView name, const QXmlStreamAttributes& attributes) {
        noteReferences(attributes);
        if (name == u"style:font-face") {
            const QString face = attributes.value(QLatin1String("style:name")).toString();
            faces_.insert(
                face, firstFamily(attributes.value(QLatin1String("svg:font-family")).toString()));
            faceOrder_ << face;
        } else if (name == u"style:default-style") {
            // Default styles have no name, so each gets a key built from its position: the second
            // one seen becomes "\x01default-1".
            style_ = QStringLiteral("\x01default-%1").arg(defaults_.size());
            defaults_ << style_;
        } else if (name == u"style:style") {
            style_ = attributes.value(QLatin1String("style:name")).toString();
            // A style seen again, for instance in another part, keeps the fonts gathered so far
            // but takes the latest parent.
            styles_[style_].parent =
                attributes.value(QLatin1String("style:parent-style-name")).toString();
        } else if (name == u"text:list-style") {
            ++inList_;
        } else if (name == u"style:text-properties" && !style_.isEmpty() && inList_ == 0) {
            noteFonts(attributes, styles_[style_]);
        }
    }

    // A list style's text properties are its bullets', not the text's.
    void leave(QStringView name) {
        if (name == u"text:list-style")
            inList_ = std::max(0, inList_ - 1);
        else if (name == u"style:style" || name == u"style:default-style")
            style_.clear();
    }

    static void addOnce(QStringList& list, const QString& family) {
        if (!family.isEmpty() && !list.contains(family, Qt::CaseInsensitive))
            list << family;
    }

    void noteReferences(const QXmlStreamAttributes& attributes) {
        for (const QXmlStreamAttribute& a : attributes) {
            // name() is the local name, so draw:style-name, text:style-name and
            // presentation:style-name all match. Parent links are left for result() to follow, and
            // only from styles in use.
            if (a.name().endsWith(u"style-name") && a.name() != u"parent-style-name")
                referenced_.insert(a.value().toString());
        }
    }

    // Only the western fonts: Asian and complex ones show only in text of those scripts.
    static void noteFonts(const QXmlStreamAttributes& attributes, StyleFonts& fonts) {
        if (attributes.hasAttribute(QLatin1String("style:font-name")))
            fonts.faces << attributes.value(QLatin1String("style:font-name")).toString();
        if (attributes.hasAttribute(QLatin1String("fo:font-family")))
            fonts.families << firstFamily(
                attributes.value(QLatin1String("fo:font-family")).toString());
    }

    QHash<QString, QString> faces_;
    QStringList faceOrder_;
    QHash<QString, StyleFonts> styles_;
    QStringList defaults_;
    QSet<QString> referenced_;
    QString style_;
    int inList_ = 0;
};

bool isFlatXml(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Packed decks are zip archives and start with a zip signature, not '<'. Whitespace before the
    // first tag is trimmed first.
    return file.peek(64).trimmed().startsWith('<');
}

}  // namespace

QString firstFamily(const QString& value) {
    // "\"Liberation Sans\", serif" gives Liberation Sans. A lone quote character is kept, because
    // the size check needs a quote at both ends.
    QString family = value.section(QLatin1Char(','), 0, 0).trimmed();
    if (family.size() >= 2 &&
        (family.front() == QLatin1Char('\'') || family.front() == QLatin1Char('"')) &&
        family.back() == family.front())
        family = family.mid(1, family.size() - 2);
    return family.trimmed();
}

DeckFonts readDeckFonts(const QString& path) {
    FontScan scan;
    DeckFonts failed;
    if (isFlatXml(path)) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&file);
        if (!scan.read(xml, &failed.problem))
            return failed;
        // Any other XML error has already returned from read, so an error left here means the
        // document ended early.
        if (xml.hasError()) {
            failed.problem = QStringLiteral("its XML is cut short");
            return failed;
        }
        return scan.result();
    }
    for (const QString& member : {QStringLiteral("styles.xml"), QStringLiteral("content.xml")}) {
        QXmlStreamReader xml;
        QString why;
        scan.beginPart();
        // Each unpacked piece is scanned as soon as it arrives, and a false return from the
        // callback stops the unpacking.
        const bool unpacked = readPackageMember(
            path, member,
            [&](const QByteArray& piece) {
                xml.addData(piece);
                return scan.read(xml, &why);
            },
            &why);
        // Unpacking reports success even when the callback stopped it, so a parse error shows up
        // only in why. An error still set on the reader means the member ended mid-document.
        if (!unpacked || !why.isEmpty() || xml.hasError()) {
            failed.problem =
                !why.isEmpty() ? why : QStringLiteral("its %1 is cut short").arg(member);
            return failed;
        }
    }
    return scan.result();
}

}  // namespace slate
