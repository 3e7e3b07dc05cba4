// The texts of the two reports: the elapsed seconds in the general format
// with the locale's separator, and the error report's closing full stop.
#include <QTest>

#include "AppTest.h"
#include "app/ReportTexts.h"

namespace corvalen::app::test {

class ReportTextsTest : public QObject {
    Q_OBJECT

private slots:
    void seconds_data()
    {
        QTest::addColumn<uint>("milliseconds");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("text");
        const QChar comma = QLatin1Char(','), point = QLatin1Char('.');
        QTest::newRow("nothing") << 0u << comma << "0";
        QTest::newRow("one millisecond") << 1u << comma << "0,001";
        QTest::newRow("fifteen") << 15u << comma << "0,015";
        QTest::newRow("tenth, no trailing zeros") << 100u << comma << "0,1";
        QTest::newRow("with a point") << 1234u << point << "1.234";
        QTest::newRow("with a comma") << 1234u << comma << "1,234";
        QTest::newRow("a minute") << 60000u << comma << "60";
        QTest::newRow("long") << 1000123u << comma << "1000,123";
        QTest::newRow("largest difference") << 4294967295u << comma << "4294967,295";
        QTest::newRow("Arabic separator") << 2500u << QChar(0x066B) << QString::fromUtf8("2\u066B5");
    }

    void seconds()
    {
        QFETCH(uint, milliseconds);
        QFETCH(QChar, separator);
        QFETCH(QString, text);
        QCOMPARE(formatSeconds(milliseconds, separator), text);
    }

    void conversionReportText()
    {
        QCOMPARE(conversionReport(15, QLatin1Char(',')),
                 QStringLiteral("Конвертирование завершено.\r\nВремя конвертирования 0,015 секунд.\r\n"
                                "Введите имя файла для сохранения."));
    }

    void errorReportFullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Out of memory" << "Out of memory.";
        QTest::newRow("full stop") << "done." << "done.";
        QTest::newRow("closing parenthesis") << "(x)" << "(x)";
        QTest::newRow("exclamation mark sorts below") << "x!" << "x!";
        QTest::newRow("slash sorts above") << "x/" << "x/.";
        QTest::newRow("character beyond the 16-bit range") << QString::fromUtf8("x\U0001F600")
                                                           << QString::fromUtf8("x\U0001F600.");
        QTest::newRow("empty") << "" << "";
    }

    void errorReportFullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(errorReportText(message), shown);
    }
};

CORVALEN_APP_TEST(ReportTextsTest);

} // namespace corvalen::app::test

#include "ReportTextsTest.moc"
