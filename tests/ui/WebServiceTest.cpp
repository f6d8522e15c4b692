// The web-service client's texts: host names, error translation, the fetch request and
// the SOAP envelopes.
#include "Errors.h"
#include "Vorkservice.h"
#include "WebService.h"

#include "TestSupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

TEST(WebServiceTexts, HostFromURL)
{
    const struct {
        const char *url;
        const char *host;
    } cases[] = {
        {"http://tavo.example.se/vorkservice.asmx", "tavo.example.se"},
        {"https://tavo.example.se:8443/ws/vorkservice.asmx", "tavo.example.se:8443"},
        {"http://tavo.example.se", ""},
        {"http://tavo.example.se/", "tavo.example.se"},
        {"tavo.example.se/vorkservice.asmx", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TZelWS::HostFromURL(QString::fromLatin1(c.url)), QString::fromLatin1(c.host)) << c.url;
}

// Several translations can act on one message, each of them once. "SERVER WAS UNABLE TO PROCESS
// REQUEST. --> x" loses the sentence and then the arrow, which leaves the two blanks that stood
// around the arrow and the "x". The two texts about settings behave differently: they replace the
// whole message, so the "x" and "y" around the string literal sentence disappear as well.
TEST(WebServiceTexts, TranslateErrorReplacesTheFirstOccurrenceInAnyCase)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"Error at line 3, line 4", "Error at rad 3, line 4"},
        {"LINE 7", "rad 7"},
        {"Fel Dubbettfil", "Filen har sänts tidigare!"},
        {"Server was unable to process request.", ""},
        {"SERVER WAS UNABLE TO PROCESS REQUEST. --> x", "  x"},
        {"Error - ritsa.err Not found", ""},
        {"error - RITSA.ERR not found Error - ritsa.err saknas.", " "},
        {"x A string literal was expected, but no opening quote character was found y",
         "Kontrollera inställningar och försök igen!"},
        {"XML document must have a top level element.", "Kontrollera inställningar och försök igen!"},
        {"Error - DB: Felaktiga användaruppgifter angivna för 07-012345",
         "Ogiltigt användarnamn eller felaktigt lösenord för 07-012345"},
        {"Error - DB: Invalid user credentials for 07-012345",
         "Ogiltigt användarnamn eller felaktigt lösenord för 07-012345"},
        {"Error - Filäsning: b86.dat", "Error - Filläsning: b86.dat"},
        {"Error: Error: kvar", " Error: kvar"},
        {"Allt gick bra", "Allt gick bra"},
    };
    // The tables hold Swedish letters as UTF-8 bytes, so both sides are decoded as UTF-8. The
    // input is streamed to name the row that failed.
    for (const auto &c : cases)
        EXPECT_EQ(TZelWS::TranslateError(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// HasErrorText compares the whole text, after trimming and without regard to case, with the
// phrases that only say there is no error file. ContainsError is a plain search for "Error" that
// does respect case.
TEST(WebServiceTexts, ErrorTextsThatMeanNoError)
{
    EXPECT_FALSE(TZelWS::HasErrorText(QString()));
    EXPECT_FALSE(TZelWS::HasErrorText(QStringLiteral("  Error - ritsa.err Not found  ")));
    EXPECT_FALSE(TZelWS::HasErrorText(QStringLiteral("ERROR - RITSA.ERR NOT FOUND\r\n")));
    EXPECT_FALSE(TZelWS::HasErrorText(QStringLiteral("Error - ritsa.err saknas.")));
    // The same harmless phrase twice is no longer equal to the phrase, so it counts as an error.
    EXPECT_TRUE(TZelWS::HasErrorText(QStringLiteral("Error - ritsa.err Not found Error - ritsa.err Not found")));
    EXPECT_TRUE(TZelWS::HasErrorText(QStringLiteral("Error - DB: Invalid user credentials for 07")));

    EXPECT_TRUE(TZelWS::ContainsError(QStringLiteral("xError")));
    EXPECT_FALSE(TZelWS::ContainsError(QStringLiteral("ERROR error")));
}

TEST(WebServiceTexts, FetchRequestLayout)
{
    // A fixed day keeps the expected dates stable. The later date in the requests, 20260917, is 90
    // days before it and does not depend on the year arguments.
    const QDate today(2026, 12, 16);
    // Dravell's request: kind 2, 99 years back four times (36135 days).
    EXPECT_EQ(TZelWS::BuildFetchRequest(7, 12345, 25, 99, 99, 99, 99, 2, today),
              QStringLiteral("1010701234522500000000113010119280110119280110119280110119280110000000000220260917"
                             "000000000000000000000000000000000000000000111110002\r\n"));
    // Kind 3: flags "0", block C of fifty zeros; an association of 123 keeps "12".
    EXPECT_EQ(TZelWS::BuildFetchRequest(123, 1, 0, 1, 1, 1, 1, 3, today),
              QStringLiteral("1011200000120000000000003000020251216020251216020251216020251216000000000020260917"
                             "000000000000000000000000000000000000000000000000003\r\n"));
    // Any other kind has no kind block.
    const QString other = TZelWS::BuildFetchRequest(7, 12345, 6, 0, 1, 2, 3, 5, today);
    // A year counts as 365 days, whatever the calendar says. From 2026-12-16 one and two years
    // back land on 16 December, but three years (1095 days) cross 29 February 2024 and land on
    // 2023-12-17.
    EXPECT_EQ(other, QStringLiteral("10107012345206120261216120251216120241216120231217000000000220260917"
                                    "000000000000000000000000000000000000000000000000005\r\n"));
    // The size includes the closing line break. A kind block adds 14 characters at position 14,
    // which gives the 135 of kind 1 below.
    EXPECT_EQ(other.size(), 121);

    // No day is passed here, so the dates follow the default and the text as a whole cannot be
    // compared; only its size and the kind block at positions 14 to 27 are.
    const QString kind1 = TZelWS::BuildFetchRequest(7, 12345, 3, 99, 99, 99, 99, 1);
    EXPECT_EQ(kind1.size(), 135);
    EXPECT_EQ(kind1.mid(14, 14), QStringLiteral("00000000111010"));
}

TEST(WebServiceTexts, EnvelopeCarriesTheParametersInOrder)
{
    // The values are chosen to break a carelessly built envelope: markup characters that must be
    // escaped, letters outside ASCII and a line break. The order of the list is the order expected
    // in the XML.
    const QByteArray envelope = vorkserviceSoap::BuildEnvelope(
        QStringLiteral("urn:test"), QStringLiteral("ritsadbstp004"),
        {{QStringLiteral("UID"), QStringLiteral("a&b")},
         {QStringLiteral("PWD"), QStringLiteral("<p>")},
         {QStringLiteral("strData"), QStringLiteral("åäö\r\n")},
         {QStringLiteral("SCRNR"), QStringLiteral("17")}});
    QXmlStreamReader reader(envelope);
    QStringList path;
    QStringList names;
    QStringList values;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        if (reader.name() == QLatin1String("Envelope") || reader.name() == QLatin1String("Body")) {
            EXPECT_EQ(reader.namespaceUri(), QLatin1String("http://schemas.xmlsoap.org/soap/envelope/"));
            path << reader.name().toString();
        } else if (reader.name() == QLatin1String("ritsadbstp004")) {
            EXPECT_EQ(reader.namespaceUri(), QLatin1String("urn:test"));
            path << reader.name().toString();
        } else {
            // The parameter elements must lie in the operation's namespace, not in that of the
            // envelope.
            EXPECT_EQ(reader.namespaceUri(), QLatin1String("urn:test"));
            names << reader.name().toString();
            // Reading the text also moves the reader past the parameter's end tag, so the loop
            // goes on with the next parameter.
            values << reader.readElementText();
        }
    }
    // The loop also ends when the reader meets malformed XML, so the error state has to be checked
    // separately.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(path, QStringList({"Envelope", "Body", "ritsadbstp004"}));
    EXPECT_EQ(names, QStringList({"UID", "PWD", "strData", "SCRNR"}));
    // An XML reader turns a carriage return and line feed into a single line feed, which is why
    // "\r\n" went in and "\n" comes out.
    EXPECT_EQ(values, QStringList({"a&b", "<p>", "åäö\n", "17"}));
}

TEST(WebServiceTexts, AnswerEnvelopes)
{
    const QByteArray head = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
                            "envelope/\"><soap:Body>";
    const QByteArray tail = "</soap:Body></soap:Envelope>";
    EXPECT_EQ(vorkserviceSoap::ParseAnswer(QStringLiteral("GetRitsaRet"),
                                           head + "<GetRitsaRetResponse xmlns=\"urn:x\"><GetRitsaRetResult>"
                                                  "Klart &amp; f\xC3\xA4rdigt</GetRitsaRetResult>"
                                                  "</GetRitsaRetResponse>" + tail),
              QStringLiteral("Klart & färdigt"));
    // A null result comes without the result element.
    EXPECT_EQ(vorkserviceSoap::ParseAnswer(QStringLiteral("GetRitsaErr"),
                                           head + "<GetRitsaErrResponse xmlns=\"urn:x\" />" + tail),
              QString());

    // Turns the exception into its message so that each failure can be compared as text. The
    // marker returned at the end shows up in the comparison when ParseAnswer did not throw.
    auto failure = [](const QString &operation, const QByteArray &body) {
        try {
            vorkserviceSoap::ParseAnswer(operation, body);
        } catch (const TavoError &error) {
            return error.message();
        }
        return QStringLiteral("<no failure>");
    };
    EXPECT_EQ(failure(QStringLiteral("GetRitsaRet"),
                      head + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Server was unable to "
                             "process request. ---&gt; Fel</faultstring></soap:Fault>" + tail),
              QStringLiteral("Server was unable to process request. ---> Fel"));
    // A body of white space gives the same sentence that TranslateError turns into the advice to
    // check the settings, so the two texts must stay equal.
    EXPECT_EQ(failure(QStringLiteral("GetRitsaRet"), "  \r\n"),
              QStringLiteral("XML document must have a top level element."));
    // Well-formed XML with the response of another operation is a failure, unlike the right
    // response element without a result above.
    EXPECT_EQ(failure(QStringLiteral("GetRitsaRet"), head + "<ValidateResponse/>" + tail),
              QStringLiteral("Servern gav inget svar på GetRitsaRet."));
    EXPECT_TRUE(failure(QStringLiteral("GetRitsaRet"), head + "<GetRitsaRetResponse>")
                    .startsWith(QStringLiteral("Svaret från servern kunde inte läsas")));
}

} // namespace

// Without a window of the program's own, the service's message file opens in the suite's
// message window.
TEST(WebServiceMessageWindow, ShowsTheFileInTheSuitesWindow)
{
    QTemporaryDir dir;
    // The file is written in Latin-1. The literal is split after \xE4 because the following "d" is
    // a hexadecimal digit and would otherwise be read as part of the escape.
    const QString file = TestSupport::writeFile(dir.filePath(QStringLiteral("ritsa.ret")), "Rad ett\r\nR\xE4" "d tv\xE5\r\n");
    TZelWS ws(nullptr);
    QString caption, text;
    // ShowMessageFile does not return while its dialog is open. The timer is therefore set
    // beforehand and fires inside the dialog's event loop, where it copies the texts and closes
    // the window.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        text = dialog->findChild<QPlainTextEdit *>()->toPlainText();
        dialog->close();
    });
    ws.ShowMessageFile(nullptr, file);
    EXPECT_EQ(caption, QStringLiteral("Meddelande"));
    EXPECT_EQ(text, QStringLiteral("Rad ett\nRäd två"));
}
