// The field hash (stable_hash::Fnv1a64) hashes texts and numbers without a converted copy;
// its values are kept in signatures and must stay what hashing the UTF-8 bytes and the
// decimal digits gives.
#include <QTest>

#include "core/utils/stable_hash.h"

class StableHashTest : public QObject {
  Q_OBJECT
 private slots:
  void textIsItsUtf8Bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii id") << QStringLiteral("10001");
    QTest::newRow("ascii state") << QStringLiteral("need_refresh");
    QTest::newRow("delete and tab") << QStringLiteral("a\x7f\tb");
    QTest::newRow("latin-1") << QStringLiteral("caf\u00e9");
    QTest::newRow("cjk after ascii") << QStringLiteral("proxy 直连");
    QTest::newRow("surrogate pair") << QStringLiteral("x\U0001F600y");
    QTest::newRow("lone surrogate") << QString(QChar(0xd800));
  }
  void textIsItsUtf8Bytes() {
    QFETCH(QString, text);
    stable_hash::Fnv1a64 fast, reference;
    fast.text(QStringLiteral("lead")).text(text).text(QStringLiteral("tail"));
    reference.bytes("lead").bytes(text.toUtf8()).bytes("tail");
    QCOMPARE(fast.value(), reference.value());
  }

  void numberIsItsDecimalDigits_data() {
    QTest::addColumn<quint64>("n");
    QTest::newRow("zero") << quint64(0);
    QTest::newRow("one digit") << quint64(7);
    QTest::newRow("ten") << quint64(10);
    QTest::newRow("digest") << quint64(14695981039346656037ULL);
    QTest::newRow("largest") << std::numeric_limits<quint64>::max();
  }
  void numberIsItsDecimalDigits() {
    QFETCH(quint64, n);
    stable_hash::Fnv1a64 fast, reference;
    fast.number(1).number(n);
    reference.bytes("1").bytes(QByteArray::number(n));
    QCOMPARE(fast.value(), reference.value());
  }

  // Fields stay apart: ("ab", "c") and ("a", "bc") hash differently, for texts and numbers.
  void fieldsAreSeparated() {
    stable_hash::Fnv1a64 a, b, c, d;
    a.text(QStringLiteral("ab")).text(QStringLiteral("c"));
    b.text(QStringLiteral("a")).text(QStringLiteral("bc"));
    QVERIFY(a.value() != b.value());
    c.number(12).number(3);
    d.number(1).number(23);
    QVERIFY(c.value() != d.value());
  }
};

QTEST_GUILESS_MAIN(StableHashTest)
#include "tst_stable_hash.moc"
