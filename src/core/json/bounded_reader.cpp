/*
 * Parses one JSON reply in a single pass and builds a tree of the kept parts alone. readBounded()
 * drives Boost.JSON's basic_parser, whose events reach BoundedHandler; kept texts, scalars and
 * containers go onto a value_stack, where closing a container folds its children into one value. A
 * stack of frames tells where the parser stands and holds a bounded list's figures. beginValue()
 * decides at an element's first event whether it is kept; once _skipping is set, nothing is pushed
 * until that element has ended. finish() then hands over the tree and the cuts.
 */
#include "core/json/bounded_reader.h"

#include <boost/json/basic_parser_impl.hpp>
#include <string>
#include <vector>

namespace bj = boost::json;

namespace json {

namespace {

// The parser's events, turned into a tree of what is kept (boost::json::value_stack builds it,
// as boost::json::parser does) and counts of what is not.
class BoundedHandler {
 public:
  // basic_parser requires these four limits of its handler; they are the value types' own maxima,
  // so the bounding is left to BoundedLimits.
  static constexpr std::size_t max_object_size = bj::object::max_size();
  static constexpr std::size_t max_array_size = bj::array::max_size();
  static constexpr std::size_t max_key_size = bj::string::max_size();
  static constexpr std::size_t max_string_size = bj::string::max_size();

  explicit BoundedHandler(const BoundedLimits &limits) : _limits(limits) {}

  bool on_document_begin(bj::error_code &) {
    _stack.reset();
    return true;
  }
  bool on_document_end(bj::error_code &) { return true; }

  bool on_array_begin(bj::error_code &) { return openContainer(false); }
  bool on_array_end(std::size_t n, bj::error_code &) { return closeContainer(n); }
  bool on_object_begin(bj::error_code &) { return openContainer(true); }
  bool on_object_end(std::size_t n, bj::error_code &) { return closeContainer(n); }

  // A text may arrive in several parts ended by on_string(), or as on_string() alone. Whichever
  // event comes first opens it, so beginValue() runs once per text.
  bool on_string_part(bj::string_view s, std::size_t, bj::error_code &) {
    if (!_inText) beginText();
    addText(s, false);
    return true;
  }
  bool on_string(bj::string_view s, std::size_t, bj::error_code &) {
    if (!_inText) beginText();
    addText(s, false);
    endText(false);
    return true;
  }
  bool on_key_part(bj::string_view s, std::size_t, bj::error_code &) {
    if (!_inText) beginKey();
    addText(s, true);
    return true;
  }
  bool on_key(bj::string_view s, std::size_t, bj::error_code &) {
    if (!_inText) beginKey();
    addText(s, true);
    endText(true);
    return true;
  }
  bool on_number_part(bj::string_view, bj::error_code &) {
    // The element is counted at the number's first part; scalar() then sees _inNumber and does not
    // count it again.
    if (!_inNumber) {
      _inNumber = true;
      beginValue();
    }
    return true;
  }
  bool on_int64(std::int64_t i, bj::string_view, bj::error_code &) {
    scalar([&] { _stack.push_int64(i); });
    return true;
  }
  bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code &) {
    scalar([&] { _stack.push_uint64(u); });
    return true;
  }
  bool on_double(double d, bj::string_view, bj::error_code &) {
    scalar([&] { _stack.push_double(d); });
    return true;
  }
  bool on_bool(bool b, bj::error_code &) {
    scalar([&] { _stack.push_bool(b); });
    return true;
  }
  bool on_null(bj::error_code &) {
    scalar([&] { _stack.push_null(); });
    return true;
  }
  bool on_comment_part(bj::string_view, bj::error_code &) { return true; }
  bool on_comment(bj::string_view, bj::error_code &) { return true; }

  // Call once, after a complete document: release() needs exactly one finished value on the stack
  // and moves it out.
  BoundedRead finish() {
    BoundedRead out;
    out.value = _stack.release();
    out.cuts = _cuts;
    out.textsCut = _textsCut;
    return out;
  }

 private:
  // One open container that is being built. Containers inside a skipped element get no frame, so
  // the bounded list stays at the back of _frames throughout the skip.
  struct Frame {
    bool object = false;
    bool bounded = false;  // a bounded list
    std::string key;       // an object's key of the value being read
    // A bounded list's figures.
    qsizetype kept = 0, dropped = 0;
    qint64 keptBytes = 0, droppedBytes = 0;
  };

  // The path of object keys to the value now beginning, when every container around it is
  // an object; empty otherwise.
  QString pathHere() const {
    QStringList keys;
    for (const Frame &f : _frames) {
      // A list inside another list has no path, so bounded lists never nest and at most one is
      // open at a time.
      if (!f.object) return {};
      keys << QString::fromUtf8(f.key.data(), qsizetype(f.key.size()));
    }
    return keys.join(u'.');
  }

  // The innermost bounded list around the value being read, or null.
  Frame *boundedAround() {
    for (auto it = _frames.rbegin(); it != _frames.rend(); ++it)
      if (it->bounded) return &*it;
    return nullptr;
  }

  // A value begins (not while one is skipped): an element of a bounded list past its limits
  // is skipped whole.
  void beginValue() {
    if (_skipping) return;
    if (_frames.empty() || !_frames.back().bounded) return;
    Frame &list = _frames.back();
    // Both limits are tested before the element is read, so the last one kept may overrun the
    // budget: with maxListBytes 10 and elements costing 28, the first is kept whole and the second
    // skipped. Neither figure ever falls, so every later element is skipped too.
    if (list.kept < _limits.maxElements && list.keptBytes < _limits.maxListBytes) {
      ++list.kept;
      return;
    }
    _skipping = true;
    _skipDepth = 0;
    _skipped = &list - _frames.data();
  }
  void endSkippedValue() {
    Frame &list = _frames[std::size_t(_skipped)];
    ++list.dropped;
    _skipping = false;
  }

  // Adds an approximate cost to the bounded list around the value: 16 per container, 8 per value,
  // plus text and key bytes. The element {"a":"xyz"} costs 16 + 1 + 3 + 8 = 28.
  void charge(qint64 bytes) {
    if (Frame *list = boundedAround()) list->keptBytes += bytes;
  }

  bool openContainer(bool object) {
    if (_skipping) {
      ++_skipDepth;
      return true;
    }
    beginValue();
    // The container itself is the element to drop: it counts as depth 1, and its own closing event
    // brings the depth back to 0.
    if (_skipping) {
      ++_skipDepth;
      return true;
    }
    Frame f;
    f.object = object;
    if (!object) {
      const QString path = pathHere();
      f.bounded = !path.isEmpty() && _limits.lists.contains(path);
    }
    // Charged before the frame is pushed, so the cost goes to the list around this container, not
    // to itself.
    charge(16);
    _frames.push_back(std::move(f));
    return true;
  }

  bool closeContainer(std::size_t n) {
    if (_skipping) {
      if (--_skipDepth == 0) endSkippedValue();
      return true;
    }
    Frame f = std::move(_frames.back());
    _frames.pop_back();
    if (f.object) {
      _stack.push_object(n);
    } else {
      // The parser's n includes skipped elements, which left nothing on the stack. With 250
      // elements and 100 kept, n is 250 but push_array() must take 100.
      _stack.push_array(f.bounded ? std::size_t(f.kept) : n);
      if (f.bounded && f.dropped > 0) {
        BoundedCut cut;
        QStringList keys;
        for (const Frame &outer : _frames) keys << QString::fromUtf8(outer.key.data(), qsizetype(outer.key.size()));
        cut.list = keys.join(u'.');
        cut.kept = f.kept;
        cut.dropped = f.dropped;
        cut.droppedBytes = f.droppedBytes;
        _cuts.append(cut);
      }
    }
    return true;
  }

  template <class Push>
  void scalar(Push push) {
    const bool number = _inNumber;
    _inNumber = false;
    if (_skipping) {
      // Depth 0 here means a number whose first part already started the skip. Inside a skipped
      // container the depth is higher, and the closing event ends the skip.
      if (_skipDepth == 0) endSkippedValue();
      return;
    }
    if (!number) beginValue();
    if (_skipping) {
      endSkippedValue();
      return;
    }
    charge(8);
    push();
  }

  void beginKey() {
    _inText = true;
    _textBytes = 0;
    _textCut = false;
    _key.clear();
  }

  void beginText() {
    _inText = true;
    _textBytes = 0;
    _textCut = false;
    beginValue();
  }

  // A part of a text: kept up to maxTextBytes (cut before a character that would not fit
  // whole); a skipped element's texts are only counted.
  void addText(bj::string_view part, bool key) {
    if (_skipping) {
      _frames[std::size_t(_skipped)].droppedBytes += qint64(part.size());
      return;
    }
    // Later parts are ignored even if they would fit; otherwise the text would have a gap.
    if (_textCut) return;
    const qsizetype room = _limits.maxTextBytes - _textBytes;
    std::size_t take = part.size();
    if (qsizetype(take) > room) {
      // Steps back while the first byte left out is a UTF-8 continuation byte. With room for 2
      // bytes of "a€" (61 E2 82 AC), byte 82 moves the cut back to 1 and "a" is kept.
      take = std::size_t(room);
      while (take > 0 && (static_cast<unsigned char>(part[take]) & 0xC0) == 0x80) --take;
      _textCut = true;
    }
    _textBytes += qsizetype(take);
    charge(qint64(take));
    if (key) _key.append(part.data(), take);
    _stack.push_chars(part.substr(0, take));
  }

  void endText(bool key) {
    _inText = false;
    if (_skipping) {
      if (!key && _skipDepth == 0) endSkippedValue();
      return;
    }
    if (_textCut) ++_textsCut;
    if (key) {
      // The characters are already on the stack through push_chars(), so the final piece is empty.
      // The frame gets its own copy of the key for pathHere().
      _stack.push_key({});
      if (!_frames.empty()) _frames.back().key = std::move(_key);
      _key.clear();
    } else {
      charge(8);
      _stack.push_string({});
    }
  }

  const BoundedLimits &_limits;
  bj::value_stack _stack;
  std::vector<Frame> _frames;
  QList<BoundedCut> _cuts;
  qsizetype _textsCut = 0;
  // The text (or key) being read.
  bool _inText = false;
  bool _textCut = false;
  qsizetype _textBytes = 0;
  std::string _key;
  bool _inNumber = false;
  // An element of a bounded list being skipped: the containers open inside it, and the list.
  bool _skipping = false;
  int _skipDepth = 0;
  std::ptrdiff_t _skipped = -1;
};

}  // namespace

QString BoundedRead::summary() const {
  QStringList parts;
  for (const BoundedCut &cut : cuts) {
    // The text size is rounded up to whole KB: 1 byte gives 1, 1025 bytes give 2.
    parts << QStringLiteral("%1: kept %2, dropped %3 (%4 KB of text)")
                 .arg(cut.list)
                 .arg(cut.kept)
                 .arg(cut.dropped)
                 .arg((cut.droppedBytes + 1023) / 1024);
  }
  if (textsCut > 0) parts << QStringLiteral("%1 texts cut").arg(textsCut);
  return parts.join(QStringLiteral("; "));
}

std::optional<BoundedRead> readBounded(const QByteArray &bytes, const BoundedLimits &limits) {
  bj::basic_parser<BoundedHandler> parser(bj::parse_options{}, limits);
  bj::error_code ec;
  // With more = false, input that ends too early sets ec; otherwise the return value is where the
  // document stopped.
  const std::size_t used = parser.write_some(false, bytes.constData(), std::size_t(bytes.size()), ec);
  if (ec) return std::nullopt;
  // Only white space may follow the document.
  for (std::size_t i = used; i < std::size_t(bytes.size()); ++i) {
    const char c = bytes.at(qsizetype(i));
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return std::nullopt;
  }
  if (!parser.done()) return std::nullopt;
  return parser.handler().finish();
}

}  // namespace json
