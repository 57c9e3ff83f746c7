// Operator sign-in: login, logout and profile, the slide captcha (real puzzles: a
// generated background PNG with a cut-out and its piece PNG, verified within a tolerance,
// expiring) and the session events pushed over the WebSocket.
//
// Tokens are JWT-shaped (HS256 with a per-server secret) and carry the operator id and an
// expiry, so the workstation's expiry check works on them. A filter refuses, with 401, any
// bearer token of this form that is revoked, expired or forged; other bearer texts pass
// untouched (other families and tests use their own).
//
// Control endpoints for manual runs and tests (outside the API prefix):
//   POST /__dev/auth/login-refusals  {"error_type": "...", "times": 1, ...extra body keys}
//        the next login attempts are refused with the standard body of that error type
//   POST /__dev/session-events       {"type": "...", "payload": {...}, "operator_id": 10001?}
//        pushes an event to the operator's connections (all connections without an id)
//   POST /__dev/operators/:id/permissions  {"can_send_messages": false, ...}
//        changes the operator's flags and pushes "permission_changed"
//   POST /__dev/operators/:id/force-logout {"message": "..."}
//        revokes the operator's sessions and pushes "force_logout"
//   POST /__dev/operators/:id/lock   {"reason": "..."}
//        locks the operator, revokes the sessions and pushes "cs_account_locked"
//   GET  /__dev/captcha/:sessionId/answer
//        the piece's correct left edge {"x": ..., "y": ...} (404 for an unknown challenge),
//        so scripted runs and previews can pass the puzzle; "latest" as the session id
//        answers for the challenge handed out last (with its "session_id"), for runs that
//        drive the real sign-in screen from outside and never see the id
//   GET  /__dev/auth/sessions
//        {"active": n}, the operator sessions signed in now (a scripted run waits on it)
// The same controls are reachable in-process through the QObject child of the server named
// "devbackend.auth" (queueLoginRefusal, operatorIdForToken, pushSessionEvent,
// captchaAnswer).
#include "devbackend/png_canvas.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoData;
using devbackend::DemoOperator;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;

namespace {

using devbackend::Canvas;
using devbackend::Rgba;

// Converts a hue in degrees (0 or more) and saturation and value from 0 to 1 into an opaque colour
// with channels from 0 to 255. For example hsv(120, 1, 1) has hp = 2, so c = 1 and x = 0, the
// third branch gives g = 1, and the result is pure green.
Rgba hsv(double h, double s, double v) {
  const double c = v * s;
  const double hp = std::fmod(h / 60.0, 6.0);
  const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (hp < 1)
    r = c, g = x;
  else if (hp < 2)
    r = x, g = c;
  else if (hp < 3)
    g = c, b = x;
  else if (hp < 4)
    g = x, b = c;
  else if (hp < 5)
    r = x, b = c;
  else
    r = c, b = x;
  // Adding the same m to each channel lifts the colour so that its largest channel equals v.
  const double m = v - c;
  return {(r + m) * 255, (g + m) * 255, (b + m) * 255, 255};
}

// The picture and piece sizes also set the range of gap positions in makePuzzle, so change them
// together with the margins there.
constexpr int kPictureWidth = 350;
constexpr int kPictureHeight = 200;
constexpr int kPieceSize = 60;
// Picture pixels allowed on either side of the correct left edge, both ends included. The client
// is told this number too.
constexpr int kTolerance = 6;
constexpr int kCaptchaLifetimeSeconds = 120;
// Counts wrong positions and missing drag tracks alike; the failure that reaches this number
// removes the challenge.
constexpr int kMaxVerifyFailures = 5;
// Runs from the moment the puzzle is solved, independently of the challenge's own lifetime.
constexpr qint64 kCaptchaTokenLifetimeMs = 5 * 60 * 1000;

// The piece's outline inside its 60 x 60 square: a rounded square with two round tabs.
bool inPiece(int x, int y) {
  // Tests the centre of the pixel, so the outline comes out the same for the piece and for the
  // gap.
  const double fx = x + 0.5, fy = y + 0.5;
  const double lo = 8, hi = 52, radius = 6;
  auto inRoundedSquare = [&] {
    if (fx < lo || fx > hi || fy < lo || fy > hi) return false;
    // Clamping finds the nearest point of the inner square from 14 to 46. Along the straight sides
    // one of the distances is 0, so only the corners are rounded. At (8, 8) the centre 8.5 is 5.5
    // away from 14 on both axes, 60.5 squared against 36, so that pixel is outside.
    const double cx = std::clamp(fx, lo + radius, hi - radius);
    const double cy = std::clamp(fy, lo + radius, hi - radius);
    return (fx - cx) * (fx - cx) + (fy - cy) * (fy - cy) <= radius * radius;
  };
  auto inCircle = [&](double cx, double cy, double r) {
    return (fx - cx) * (fx - cx) + (fy - cy) * (fy - cy) <= r * r;
  };
  // The tabs sit on the top and right sides. They reach up to y = 0.5 and right to x = 59.5, so
  // the whole shape stays inside the 60 x 60 square; a larger radius would be cut off.
  return inRoundedSquare() || inCircle(30, 8, 7.5) || inCircle(52, 30, 7.5);
}

// A pixel of the piece is on the edge when one of its eight neighbours is outside, which gives an
// outline one pixel thick. Neighbours at -1 or 60 are fine, because inPiece is plain geometry and
// returns false there.
bool onPieceEdge(int x, int y) {
  if (!inPiece(x, y)) return false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (!inPiece(x + dx, y + dy)) return true;
  return false;
}

// Both images and the place of the gap. gapX and sliderY are the top left corner of the 60 x 60
// square, not of the visible shape: with gapX = 150 the body of the piece starts at x = 158.
struct Puzzle {
  QByteArray backgroundPng;
  QByteArray piecePng;
  int gapX = 0;
  int sliderY = 0;
};

// Paints the ground, copies the piece out of it and only then darkens the gap. The order matters:
// a piece copied after the darkening would show the shaded gap instead of the picture.
Puzzle makePuzzle(QRandomGenerator &rng) {
  Puzzle puzzle;
  // The upper bound is exclusive, so gapX runs from 100 to 279 and sliderY from 12 to 127. The
  // square then ends at x = 339 and y = 187 at most, which keeps the unclipped at() reads below
  // inside the picture.
  puzzle.gapX = rng.bounded(100, kPictureWidth - kPieceSize - 10);
  puzzle.sliderY = rng.bounded(12, kPictureHeight - kPieceSize - 12);

  Canvas picture(kPictureWidth, kPictureHeight);
  const double hue = rng.bounded(360);
  const Rgba top = hsv(hue, 0.55, 0.92);
  // The hue is wrapped at 360 after the shift, so 330 + 70 becomes 40.
  const Rgba bottom = hsv(std::fmod(hue + 70, 360), 0.65, 0.55);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      // A diagonal gradient, weighted 0.4 across and 0.6 down. It starts at 0 in the top left
      // corner, is 0.5 in the middle (175, 100) and stays just below 1 in the bottom right.
      const double t = (double(x) / kPictureWidth * 0.4 + double(y) / kPictureHeight * 0.6);
      picture.at(x, y) = {top.r * (1 - t) + bottom.r * t, top.g * (1 - t) + bottom.g * t,
                          top.b * (1 - t) + bottom.b * t, 255};
    }
  }
  // Soft hills along the bottom and a scatter of translucent discs, so the gap is visible
  // against varied ground.
  const double phase = rng.bounded(628) / 100.0;
  const Rgba hill = hsv(std::fmod(hue + 140, 360), 0.5, 0.45);
  for (int x = 0; x < kPictureWidth; ++x) {
    // The crest swings 18 pixels around row 136, so roughly between rows 118 and 154. The random
    // phase covers a full turn, so the hills differ from picture to picture.
    const int crest = int(kPictureHeight * 0.68 + 18 * std::sin(x / 38.0 + phase));
    for (int y = crest; y < kPictureHeight; ++y) picture.blend(x, y, hill, 0.55);
  }
  for (int i = 0; i < 14; ++i) {
    const int cx = rng.bounded(kPictureWidth), cy = rng.bounded(kPictureHeight), r = rng.bounded(8, 34);
    const Rgba color = hsv(rng.bounded(360), 0.45, 0.95);
    // Opacity from 0.18 to 0.47, so the gradient and the hills still show through.
    const double alpha = 0.18 + rng.bounded(30) / 100.0;
    // The box around a disc is not clipped here: a centre at x = 0 with radius 8 starts at x = -8,
    // so blend is also called with coordinates outside the picture.
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) picture.blend(x, y, color, alpha);
  }

  Canvas piece(kPieceSize, kPieceSize);
  const Rgba white{255, 255, 255, 255};
  const Rgba black{0, 0, 0, 255};
  for (int y = 0; y < kPieceSize; ++y) {
    for (int x = 0; x < kPieceSize; ++x) {
      // A copy, not a reference, so the changes to p below leave the picture as it is.
      Rgba p = picture.at(puzzle.gapX + x, puzzle.sliderY + y);
      if (!inPiece(x, y)) {
        // Pixels outside the shape become fully transparent, so the square PNG shows only the
        // outline of the piece.
        p.a = 0;
      } else if (onPieceEdge(x, y)) {
        // The edge is nine tenths white with a tenth of the ground, to make the piece stand out
        // while it is dragged.
        p = {p.r * 0.1 + 255 * 0.9, p.g * 0.1 + 255 * 0.9, p.b * 0.1 + 255 * 0.9, 255};
      }
      piece.at(x, y) = p;
    }
  }
  // Draws the gap with the same inPiece and onPieceEdge tests as the piece, so the two shapes
  // match pixel for pixel when aligned.
  for (int y = 0; y < kPieceSize; ++y) {
    for (int x = 0; x < kPieceSize; ++x) {
      if (!inPiece(x, y)) continue;
      if (onPieceEdge(x, y))
        picture.blend(puzzle.gapX + x, puzzle.sliderY + y, white, 0.65);
      else
        picture.blend(puzzle.gapX + x, puzzle.sliderY + y, black, 0.55);
    }
  }
  puzzle.backgroundPng = picture.png();
  puzzle.piecePng = piece.png();
  return puzzle;
}

// ---------------------------------------------------------------------------------------

QByteArray base64Url(const QByteArray &bytes) {
  // The URL alphabet without padding is the form JWT parts use. It contains no dot, so splitting a
  // token at the dots is unambiguous.
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Returns two hex digits for each byte, so randomHex(12) is 24 characters long. It draws from the
// system generator and not from the seeded one that paints the puzzles.
QString randomHex(int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  for (int i = 0; i < bytes; ++i) raw[i] = char(QRandomGenerator::system()->bounded(256));
  return QString::fromLatin1(raw.toHex());
}

boost::json::object bodyOf(const Request &request) { return request.jsonObject(); }

// Null when the key is absent. The pointer leads into body, so body must be kept in a variable
// while the result is used, not passed as a temporary.
const boost::json::value *field(const boost::json::object &body, std::string_view key) { return body.if_contains(key); }

QString textOf(const boost::json::object &body, std::string_view key) {
  // A missing key and a text of blanks both come out empty, so callers need just one isEmpty
  // check.
  const boost::json::value *v = field(body, key);
  return v ? dj::text(*v).trimmed() : QString();
}

}  // namespace

namespace devbackend {

// The sign-in state of one server: sessions, captcha challenges, login throttling.
class AuthFamily : public QObject {
  Q_OBJECT
 public:
  // Server-side half of a puzzle, made by newChallenge. It goes away when it is solved, refreshed,
  // found expired by verify or failed too often. The fingerprint is kept so that a refresh can
  // hand it on to the next challenge.
  struct Challenge {
    QString sessionId;
    int gapX = 0;
    int sliderY = 0;
    qint64 expiresAtMs = 0;
    int failures = 0;
    QString fingerprint;
  };
  // Failures since the last success or lock for one user name. lockedUntilMs stays 0 until a lock
  // is set, which compares as already over.
  struct Attempts {
    int failures = 0;
    qint64 lockedUntilMs = 0;
  };

  // Being a child of the server ties this object's lifetime to it; the route handlers capture this
  // object and depend on that. The object name is how in-process callers find it.
  AuthFamily(Server &server, DemoData &demo) : QObject(&server), _server(server), _demo(demo) {
    setObjectName(QStringLiteral("devbackend.auth"));
    // A new secret for each object, kept as 64 hex characters. Tokens signed by an earlier server
    // therefore fail the signature check.
    _secret = randomHex(32).toLatin1();
    _rng.seed(quint32(QRandomGenerator::system()->generate()));
  }

  // --- in-process controls ----------------------------------------------------------------
  Q_INVOKABLE void queueLoginRefusal(const QString &errorType, int times = 1) {
    // Zero or a negative count still queues one refusal. The empty extra leaves the standard body
    // of the type unchanged.
    for (int i = 0; i < std::max(1, times); ++i) _refusals.push_back({errorType, {}});
  }
  // The operator id of a valid token of this server, 0 otherwise.
  Q_INVOKABLE qint64 operatorIdForToken(const QString &token) const { return validOperator(token); }
  // Pushes an event to the connections of one operator (0: to all). Returns the receivers.
  Q_INVOKABLE int pushSessionEvent(const QString &type, const QString &payloadJson, qint64 operatorId = 0) {
    // Text that does not parse is replaced by an empty object, so the event is still sent.
    const auto payload = dj::parse(payloadJson.toUtf8());
    return push(type, payload ? *payload : boost::json::value(boost::json::object()), operatorId);
  }
  // The correct answer of a challenge (-1 when unknown); for tests of the client.
  Q_INVOKABLE int captchaAnswer(const QString &sessionId) const {
    auto it = _challenges.find(sessionId);
    return it == _challenges.end() ? -1 : it->gapX;
  }
  // Counts sign-ins, not people: an operator who signed in twice counts as two.
  Q_INVOKABLE int activeSessionCount() const { return int(_sessions.size()); }

  // Registers the handlers and the bearer filter; call it once, after construction. The product
  // routes get the API prefix through api(), while the control routes are registered under their
  // bare path.
  void install() {
    const auto post = QStringLiteral("POST");
    _server.route(post, _server.api(QStringLiteral("/auth/cs-workstation/login")),
                  [this](const Request &r) { return login(r); });
    _server.route(post, _server.api(QStringLiteral("/auth/cs-workstation/logout")),
                  [this](const Request &r) { return logout(r); });
    _server.route(QStringLiteral("GET"), _server.api(QStringLiteral("/cs-workstation/profile")),
                  [this](const Request &r) { return profile(r); });
    _server.route(post, _server.api(QStringLiteral("/captcha/generate")),
                  [this](const Request &r) { return generate(r); });
    _server.route(post, _server.api(QStringLiteral("/captcha/refresh")),
                  [this](const Request &r) { return refresh(r); });
    _server.route(post, _server.api(QStringLiteral("/captcha/verify-new")),
                  [this](const Request &r) { return verify(r); });

    _server.route(post, QStringLiteral("/__dev/auth/login-refusals"), [this](const Request &r) {
      const boost::json::object body = bodyOf(r);
      const QString type = textOf(body, "error_type");
      if (type.isEmpty())
        return Reply::error(400, QStringLiteral("error_type 不能为空"), QStringLiteral("bad_request"));
      // A missing count means 1, and values below 1 are raised to 1.
      const int times = int(std::max<qint64>(1, body.contains("times") ? dj::integer(body.at("times"), 1) : 1));
      // What remains after removing the two control keys is merged into the refusal body.
      // {"error_type": "account_locked", "times": 2, "details": {...}} queues two refusals whose
      // details replace the standard ones.
      boost::json::object extra = body;
      extra.erase("error_type");
      extra.erase("times");
      for (int i = 0; i < times; ++i) _refusals.push_back({type, extra});
      // Reports the length of the whole queue, including refusals left from earlier calls.
      return Reply::envelope(boost::json::object{{"queued", int(_refusals.size())}});
    });
    _server.route(QStringLiteral("GET"), QStringLiteral("/__dev/captcha/:sessionId/answer"), [this](const Request &r) {
      QString id = r.param(QStringLiteral("sessionId"));
      // Once the latest challenge has been solved or removed its id is no longer found, so this
      // answers 404 until a new one is generated.
      if (id == QLatin1String("latest")) id = _latestChallenge;
      auto it = _challenges.find(id);
      if (it == _challenges.end())
        return Reply::error(404, QStringLiteral("验证码会话不存在"), QStringLiteral("not_found"));
      return Reply::envelope(boost::json::object{
          {"x", it->gapX}, {"y", it->sliderY}, {"session_id", boost::json::string(id.toStdString())}});
    });
    _server.route(QStringLiteral("GET"), QStringLiteral("/__dev/auth/sessions"), [this](const Request &) {
      return Reply::envelope(boost::json::object{{"active", int(_sessions.size())}});
    });
    _server.route(post, QStringLiteral("/__dev/session-events"), [this](const Request &r) {
      const boost::json::object body = bodyOf(r);
      const QString type = textOf(body, "type");
      if (type.isEmpty()) return Reply::error(400, QStringLiteral("type 不能为空"), QStringLiteral("bad_request"));
      const boost::json::value *payload = field(body, "payload");
      // Without an id the target is 0, which push takes as all connections.
      const qint64 target = body.contains("operator_id") ? dj::integer(body.at("operator_id"), 0) : 0;
      const int sent = push(type, payload ? *payload : boost::json::value(boost::json::object()), target);
      return Reply::envelope(boost::json::object{{"delivered", sent}});
    });
    _server.route(post, QStringLiteral("/__dev/operators/:id/permissions"), [this](const Request &r) {
      DemoOperator *op = _demo.operatorById(r.param(QStringLiteral("id")).toLongLong());
      if (!op) return Reply::error(404, QStringLiteral("客服账号不存在"), QStringLiteral("not_found"));
      const boost::json::object body = bodyOf(r);
      // Goes through the flags the operator has, not through the body: unknown keys are ignored
      // and flags the body does not name keep their value.
      for (auto &flag : op->permissions) {
        // The string view below points into this array, so it has to stay alive during the lookup.
        const QByteArray key = flag.first.toUtf8();
        if (const auto *v = field(body, std::string_view(key.constData(), size_t(key.size())))) {
          // Accepts numbers as well as booleans: 1 switches a flag on and 0 switches it off.
          flag.second = v->is_bool() ? v->get_bool() : dj::integer(*v, 0) != 0;
        }
      }
      // Sent after the flags have changed, so a client that asks for its profile on this event
      // gets the new values. The event itself carries only the id.
      push(QStringLiteral("permission_changed"), boost::json::object{{"cs_account_id", op->id}}, op->id);
      return Reply::envelope(op->permissionsJson());
    });
    _server.route(post, QStringLiteral("/__dev/operators/:id/force-logout"), [this](const Request &r) {
      DemoOperator *op = _demo.operatorById(r.param(QStringLiteral("id")).toLongLong());
      if (!op) return Reply::error(404, QStringLiteral("客服账号不存在"), QStringLiteral("not_found"));
      QString message = textOf(bodyOf(r), "message");
      if (message.isEmpty()) message = QStringLiteral("您的账号已在其他设备登录");
      // The push has to come before the revocation. It finds the operator's connections by their
      // still valid tokens, so in the other order it would reach none of them.
      const int sent = push(QStringLiteral("force_logout"),
                            boost::json::object{{"cs_account_id", op->id}, {"message", dj::str(message)}}, op->id);
      revokeOperator(op->id);
      return Reply::envelope(boost::json::object{{"delivered", sent}});
    });
    _server.route(post, QStringLiteral("/__dev/operators/:id/lock"), [this](const Request &r) {
      DemoOperator *op = _demo.operatorById(r.param(QStringLiteral("id")).toLongLong());
      if (!op) return Reply::error(404, QStringLiteral("客服账号不存在"), QStringLiteral("not_found"));
      QString reason = textOf(bodyOf(r), "reason");
      if (reason.isEmpty()) reason = QStringLiteral("当前客服账号已被管理员锁定");
      // The status stays on the demo operator, so later logins with the right password are refused
      // as well.
      op->status = QStringLiteral("locked");
      // Pushed before revokeOperator for the same reason as in force-logout: the connections are
      // matched by valid tokens.
      const int sent = push(QStringLiteral("cs_account_locked"),
                            boost::json::object{{"cs_account_id", op->id}, {"reason", dj::str(reason)}}, op->id);
      revokeOperator(op->id);
      return Reply::envelope(boost::json::object{{"delivered", sent}});
    });

    // Revoked, expired or forged tokens of this server are refused everywhere.
    _server.addFilter(QStringLiteral("auth.bearer"), [this](const Request &r) -> std::optional<Reply> {
      const QString token = r.bearerToken();
      // Returning nullopt lets the request go on. Requests without a token pass too, since login
      // and captcha come before sign-in; handlers that need an operator, such as profile, check
      // the token themselves.
      if (token.isEmpty() || !isOwnTokenShape(token)) return std::nullopt;
      if (validOperator(token) != 0) return std::nullopt;
      return unauthorized();
    });
  }

 private:
  // One queued answer for login. The type selects status and standard body in refusal(), and extra
  // is laid over that body.
  struct Refusal {
    QString type;
    boost::json::object extra;
  };

  // The one 401 answer shared by the filter, logout and profile.
  static Reply unauthorized() {
    boost::json::object body;
    body["code"] = 401;
    body["message"] = "登录已失效，请重新登录";
    body["error"] = "unauthorized";
    return Reply::json(401, body);
  }

  // --- tokens ---------------------------------------------------------------------------------
  QByteArray sign(const QByteArray &signingInput) const {
    // The result is already encoded like the third part of a token, so validOperator can compare
    // the two as text.
    return base64Url(QMessageAuthenticationCode::hash(signingInput, _secret, QCryptographicHash::Sha256));
  }

  // Creates a token and records its session. Signing alone is not enough: validOperator accepts a
  // token only while its jti is in _sessions, which is what makes it revocable before it expires.
  QString issueToken(qint64 operatorId) {
    // Token times are in whole seconds, while the server clock is in milliseconds.
    const qint64 now = _server.nowMs() / 1000;
    const QString jti = randomHex(12);
    boost::json::object header{{"alg", "HS256"}, {"typ", "JWT"}, {"kid", "devbackend"}};
    // The operator id is written for the client, as text in sub and as a number in cs_account_id.
    // validOperator reads neither of them; it takes the id from _sessions.
    boost::json::object payload{{"sub", dj::str(QString::number(operatorId))},
                                {"cs_account_id", operatorId},
                                {"iat", now},
                                {"exp", now + 24 * 3600},
                                {"jti", dj::str(jti)}};
    const QByteArray input = base64Url(dj::serialize(header)) + '.' + base64Url(dj::serialize(payload));
    // Adds a session without ending earlier ones, so an operator can be signed in several times at
    // once.
    _sessions.insert(jti, operatorId);
    return QString::fromLatin1(input + '.' + sign(input));
  }

  // Looks only at the three parts and the kid in the header, without checking the signature. This
  // way a forged or revoked token bearing this kid is recognised as one to judge, while other
  // bearer texts are left alone.
  static bool isOwnTokenShape(const QString &token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return false;
    const auto header = dj::parse(QByteArray::fromBase64(parts[0].toLatin1(), QByteArray::Base64UrlEncoding));
    if (!header) return false;
    const boost::json::value *kid = dj::member(*header, "kid");
    return kid && dj::text(*kid) == u"devbackend";
  }

  // Returns the operator id, or 0 when the form, signature, expiry or session does not hold.
  // Callers take 0 as "nobody", so it cannot serve as a real operator id.
  qint64 validOperator(const QString &token) const {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return 0;
    const QByteArray input = parts[0].toLatin1() + '.' + parts[1].toLatin1();
    // The signature is checked over the received text before the payload is decoded, so nothing in
    // the payload is used unless this server signed it.
    if (sign(input) != parts[2].toLatin1()) return 0;
    const auto payload = dj::parse(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding));
    if (!payload) return 0;
    const auto *exp = dj::member(*payload, "exp");
    const auto *jti = dj::member(*payload, "jti");
    if (!exp || !jti) return 0;
    // exp is in seconds and the clock in milliseconds. The token ends exactly at exp: exp = 1000
    // is refused from nowMs = 1000000 on.
    if (dj::integer(*exp, 0) * 1000 <= _server.nowMs()) return 0;
    // A jti removed by logout or revokeOperator is not found, which gives 0 although signature and
    // expiry still hold.
    return _sessions.value(dj::text(*jti), 0);
  }

  // Ends every session of the operator, not just one. It closes no connection itself, but the
  // filter then refuses the tokens and a push to this operator no longer matches those
  // connections.
  void revokeOperator(qint64 operatorId) {
    for (auto it = _sessions.begin(); it != _sessions.end();) {
      if (it.value() == operatorId)
        it = _sessions.erase(it);
      else
        ++it;
    }
  }

  int push(const QString &type, const boost::json::value &payload, qint64 operatorId) {
    // Zero must be handled before the loop. validOperator also returns 0 for invalid tokens, so
    // the comparison below would otherwise pick just the connections without a valid session.
    if (operatorId == 0) return _server.pushEvent(type, payload);
    int sent = 0;
    for (const Server::Client &client : _server.clients()) {
      // The token a connection was opened with is checked again at each push, so a session that
      // has ended since then gets no more events meant for its operator.
      if (validOperator(client.upgrade.bearerToken()) == operatorId)
        sent += _server.pushEvent(type, payload, client.id);
    }
    return sent;
  }

  // --- login ------------------------------------------------------------------------------------
  Reply refusal(const QString &type, boost::json::object extra = {}) const {
    // Builds the body for both real and queued refusals. An unknown type is not an error: it gives
    // status 400 with error_type, error and server_time, but no error_code or user_message.
    boost::json::object body;
    int status = 400;
    QString userMessage;
    body["error_type"] = dj::str(type);
    if (type == u"captcha_required") {
      userMessage = QStringLiteral("请先完成滑动验证");
      body["error_code"] = "CAPTCHA_REQUIRED";
    } else if (type == u"captcha_invalid") {
      userMessage = QStringLiteral("验证码已失效，请重新验证");
      body["error_code"] = "CAPTCHA_INVALID";
    } else if (type == u"account_locked") {
      status = 423;
      userMessage = QStringLiteral("账号已被临时锁定，请稍后再试");
      body["error_code"] = "ACCOUNT_LOCKED";
      // Stands for queued refusals without details of their own; lockedReply passes the real
      // remaining time instead.
      body["details"] = boost::json::object{{"remaining_seconds", 900}, {"remaining_minutes", 15}};
    } else if (type == u"ip_blocked") {
      status = 403;
      userMessage = QStringLiteral("当前网络环境访问受限");
      body["error_code"] = "IP_BLOCKED";
      body["support_contact"] = "IT 支持 it-support@ravovod.example";
    } else if (type == u"account_inactive") {
      status = 403;
      userMessage = QStringLiteral("账号状态异常，请联系管理员");
      body["error_code"] = "ACCOUNT_INACTIVE";
      body["support_contact"] = "客服主管 supervisor01@ravovod.example";
    } else if (type == u"invalid_credentials") {
      status = 401;
      userMessage = QStringLiteral("用户名或密码错误");
      body["error_code"] = "INVALID_CREDENTIALS";
      // Default values for queued refusals. A real failed login overrides both this count and the
      // warning.
      body["remaining_attempts"] = 2;
      body["warning"] = "再失败 2 次账号将被锁定 15 分钟";
    } else if (type == u"system_error") {
      status = 500;
      userMessage = QStringLiteral("系统繁忙，请稍后重试");
      body["error_code"] = "SYSTEM_ERROR";
      body["action"] = "retry_login";
    }
    body["error"] = dj::str(type);
    if (!userMessage.isEmpty()) body["user_message"] = dj::str(userMessage);
    body["server_time"] = _server.nowMs() / 1000;
    // Copied last, so a key in extra replaces the standard one of the same name. The HTTP status
    // is not affected by it.
    for (auto &kv : extra) body[kv.key()] = kv.value();
    return Reply::json(status, body);
  }

  Reply login(const Request &request) {
    // Queued refusals come before anything is read from the request, so they use up no captcha
    // token and count no failed attempt.
    if (!_refusals.empty()) {
      Refusal next = _refusals.front();
      _refusals.pop_front();
      return refusal(next.type, next.extra);
    }
    const boost::json::object body = bodyOf(request);
    const QString username = textOf(body, "username");
    // Read without textOf on purpose of exactness: textOf trims, and blanks at either end of a
    // password have to count.
    const QString password = field(body, "password") ? dj::text(*field(body, "password")) : QString();
    const QString captchaToken = textOf(body, "captcha_token");
    if (captchaToken.isEmpty()) return refusal(QStringLiteral("captcha_required"));
    // A captcha token serves one attempt, whatever its outcome.
    const qint64 captchaExpiry = _captchaTokens.take(captchaToken);
    // take returns 0 for a token that is unknown or already used, and such a token gets the same
    // answer as an expired one.
    if (captchaExpiry == 0 || captchaExpiry <= _server.nowMs()) return refusal(QStringLiteral("captcha_invalid"));

    const qint64 now = _server.nowMs();
    // Creates an empty entry for a new name. Lower-casing makes "Anna" and "anna" share one count.
    // The reference stays valid because nothing further down in login adds to _attempts.
    Attempts &attempts = _attempts[username.toLower()];
    // Checked before the password, so during a lock even the right password is refused, and such
    // tries do not prolong the lock.
    if (attempts.lockedUntilMs > now) return lockedReply(attempts.lockedUntilMs - now);

    DemoOperator *op = _demo.checkCredentials(username, password);
    if (!op) {
      ++attempts.failures;
      constexpr int kMaxFailures = 5;
      if (attempts.failures >= kMaxFailures) {
        // The count starts again from 0, so after the 15 minutes the name has five tries once
        // more.
        attempts.failures = 0;
        attempts.lockedUntilMs = now + 15 * 60 * 1000;
        return lockedReply(15 * 60 * 1000);
      }
      // The first failure leaves 4 attempts and no warning, the third leaves 2 and the fourth 1,
      // both with a warning. The fifth has already returned the lock above.
      const int remaining = kMaxFailures - attempts.failures;
      boost::json::object extra{{"remaining_attempts", remaining}};
      if (remaining <= 2) {
        extra["warning"] = dj::str(QStringLiteral("再失败 %1 次账号将被锁定 15 分钟").arg(remaining));
      } else {
        // The null has to be sent explicitly: without it the default warning from refusal(), which
        // speaks of 2 attempts, would stay in the body.
        extra["warning"] = nullptr;
      }
      return refusal(QStringLiteral("invalid_credentials"), extra);
    }
    // The status is looked at only after the password has matched; a wrong password gets the
    // credentials answer whatever the status. This kind of lock has no end time, so a fixed hour
    // is reported.
    if (op->status == u"locked") return lockedReply(60 * 60 * 1000);
    if (op->status == u"suspended") return refusal(QStringLiteral("account_inactive"));
    // Only a complete sign-in clears the failures; the refusals for a locked or suspended account
    // above leave the count as it is.
    attempts = {};

    boost::json::object data;
    data["token"] = dj::str(issueToken(op->id));
    data["token_type"] = "Bearer";
    // Must stay equal to the lifetime issueToken writes into exp.
    data["expires_in"] = 24 * 3600;
    data["account"] = op->toJson();
    boost::json::object reply;
    reply["code"] = 200;
    reply["message"] = "登录成功";
    reply["data"] = std::move(data);
    return Reply::json(200, reply);
  }

  Reply lockedReply(qint64 remainingMs) const {
    // Rounds up, so the last millisecond of a lock still shows as 1 second instead of 0. The
    // minutes are whole ones: 899500 ms gives 900 seconds and 15 minutes, 125 seconds gives 2
    // minutes.
    const qint64 seconds = (remainingMs + 999) / 1000;
    boost::json::object extra;
    extra["details"] = boost::json::object{{"remaining_seconds", seconds}, {"remaining_minutes", seconds / 60}};
    return refusal(QStringLiteral("account_locked"), extra);
  }

  Reply logout(const Request &request) {
    const QString token = request.bearerToken();
    const QStringList parts = token.split(QLatin1Char('.'));
    // Only a valid session can be logged out, so a second logout with the same token gets 401.
    if (validOperator(token) == 0 || parts.size() != 3) return unauthorized();
    const auto payload = dj::parse(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding));
    // Removes just the session of this token; other sign-ins of the same operator go on.
    if (payload && dj::member(*payload, "jti")) _sessions.remove(dj::text(*dj::member(*payload, "jti")));
    boost::json::object reply{{"code", 200}, {"message", "已退出登录"}, {"data", nullptr}};
    return Reply::json(200, reply);
  }

  Reply profile(const Request &request) {
    const qint64 id = validOperator(request.bearerToken());
    // A bearer text the filter let through as foreign gives id 0 here, and so the same 401 as no
    // token.
    DemoOperator *op = id ? _demo.operatorById(id) : nullptr;
    if (!op) return unauthorized();
    return Reply::envelope(op->toJson(), QStringLiteral("success"), QStringLiteral("ok"));
  }

  // --- captcha ------------------------------------------------------------------------------------
  boost::json::object newChallenge(const QString &fingerprint) {
    // Makes a puzzle, stores its solution and returns only what the client may see: gapX is in
    // neither the data nor the outer object. generate and refresh share it.
    const Puzzle puzzle = makePuzzle(_rng);
    Challenge challenge;
    challenge.sessionId = QStringLiteral("cap_") + randomHex(10);
    challenge.gapX = puzzle.gapX;
    challenge.sliderY = puzzle.sliderY;
    challenge.expiresAtMs = _server.nowMs() + kCaptchaLifetimeSeconds * 1000LL;
    challenge.fingerprint = fingerprint;
    _challenges.insert(challenge.sessionId, challenge);
    // Lets the answer route resolve "latest"; each new challenge replaces it.
    _latestChallenge = challenge.sessionId;

    boost::json::object data;
    // The background is a complete data URL, while slider_image below is bare base64 without the
    // prefix. A client has to handle the two differently.
    data["background_image"] =
        dj::str(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(puzzle.backgroundPng.toBase64()));
    data["slider_image"] = dj::str(QString::fromLatin1(puzzle.piecePng.toBase64()));
    // The height is no secret, since the piece slides only sideways; it is sent under two names
    // with the same value.
    data["slider_y"] = puzzle.sliderY;
    data["puzzle_y"] = puzzle.sliderY;
    data["width"] = kPictureWidth;
    data["height"] = kPictureHeight;
    data["tolerance"] = kTolerance;
    data["instruction"] = "拖动滑块，使拼图块与缺口对齐";
    data["type"] = "slide";

    boost::json::object out;
    out["session_id"] = dj::str(challenge.sessionId);
    out["captcha_type"] = "slide";
    out["challenge_data"] = std::move(data);
    // UTC in ISO form, for the same moment that expires_in gives as seconds from now.
    out["expires_at"] = dj::str(QDateTime::fromMSecsSinceEpoch(challenge.expiresAtMs, Qt::UTC).toString(Qt::ISODate));
    out["expires_in"] = kCaptchaLifetimeSeconds;
    return out;
  }

  static Reply wrapped(boost::json::object data) {
    boost::json::object reply{{"code", 200}, {"message", "ok"}, {"data", std::move(data)}};
    return Reply::json(200, reply);
  }

  Reply generate(const Request &request) {
    const boost::json::object body = bodyOf(request);
    // The type must be given; a missing one is refused like an unsupported one.
    if (textOf(body, "type") != u"slide") {
      return Reply::json(400, boost::json::object{{"message", "不支持的验证码类型"}, {"error", "unsupported_type"}});
    }
    return wrapped(newChallenge(textOf(body, "device_fingerprint")));
  }

  Reply refresh(const Request &request) {
    const QString sessionId = textOf(bodyOf(request), "session_id");
    auto it = _challenges.find(sessionId);
    if (sessionId.isEmpty() || it == _challenges.end()) {
      return Reply::json(404, boost::json::object{{"message", "验证码会话不存在或已过期"}, {"error", "not_found"}});
    }
    // Copied before the erase, because it lives in the entry about to be removed.
    const QString fingerprint = it->fingerprint;
    // The old id stops working at once. The replacement has a new id, a full lifetime and no
    // failures.
    _challenges.erase(it);
    return wrapped(newChallenge(fingerprint));
  }

  // Checks a dropped piece and, when it fits, trades the challenge for a captcha token that login
  // spends. Apart from an incomplete request, failures are answered with status 200 and success
  // false, so the client has to read the body.
  Reply verify(const Request &request) {
    const boost::json::object body = bodyOf(request);
    const QString sessionId = textOf(body, "session_id");
    const boost::json::value *answer = field(body, "answer");
    // An incomplete request does not count as a failed try.
    if (sessionId.isEmpty() || !answer || !answer->is_object()) {
      return Reply::json(400, boost::json::object{{"message", "验证参数不完整"}, {"error", "bad_request"}});
    }
    auto it = _challenges.find(sessionId);
    // retry_type tells the client how to go on: "refresh" means the challenge is gone and a new
    // one is needed, "same" means it is still open for another try.
    auto refused = [](const char *message, const char *retryType, double risk) {
      return Reply::json(200, boost::json::object{{"success", false},
                                                  {"message", message},
                                                  {"need_retry", true},
                                                  {"retry_type", retryType},
                                                  {"risk_score", risk},
                                                  {"risk_level", risk > 0.5 ? "high" : "low"},
                                                  {"risk_factors", boost::json::array()}});
    };
    if (it == _challenges.end()) return refused("验证码会话不存在，请刷新后重试", "refresh", 0.0);
    if (it->expiresAtMs <= _server.nowMs()) {
      _challenges.erase(it);
      return refused("验证码已过期，请刷新后重试", "refresh", 0.0);
    }
    const boost::json::value *behavior = field(body, "behavior_data");
    const boost::json::value *track = behavior ? dj::member(*behavior, "track") : nullptr;
    // A missing track, one that is not an array and an empty one all count as no drag.
    const bool hasTrack = track && track->is_array() && !track->as_array().empty();
    const boost::json::value *answerX = dj::member(*answer, "x");
    // The fallback of -1000 lies far outside the tolerance, as gapX is at least 100, so a missing
    // x is simply a wrong position.
    const qint64 x = answerX ? dj::integer(*answerX, -1000) : -1000;
    // With gapX = 180 the answers 174 to 186 pass, while 173 and 187 fail.
    const bool placed = std::llabs(x - it->gapX) <= kTolerance;
    if (!placed || !hasTrack) {
      // The first four failures leave the challenge open; the fifth removes it, so the puzzle
      // cannot be tried on and on.
      if (++it->failures >= kMaxVerifyFailures) {
        _challenges.erase(it);
        return refused("验证失败次数过多，请刷新验证码", "refresh", 0.9);
      }
      // A missing track is reported first, even if the position was wrong too, and gets the higher
      // risk score.
      return refused(hasTrack ? "拼图位置不正确，请重试" : "未检测到有效的拖动轨迹，请重试", "same",
                     hasTrack ? 0.3 : 0.8);
    }
    // Removed on success, so one solved puzzle yields one token.
    _challenges.erase(it);
    const QString token = QStringLiteral("ct_") + randomHex(16);
    // login removes the token with take, and compares this expiry with the server clock.
    _captchaTokens.insert(token, _server.nowMs() + kCaptchaTokenLifetimeMs);
    return Reply::json(200, boost::json::object{{"success", true},
                                                {"message", "验证成功"},
                                                {"token", dj::str(token)},
                                                {"risk_score", 0.1},
                                                {"risk_level", "low"},
                                                {"risk_factors", boost::json::array()}});
  }

  Server &_server;
  DemoData &_demo;
  // The HMAC key for sign(), set once in the constructor; changing it later would invalidate the
  // tokens already issued.
  QByteArray _secret;
  // Drives only the look and gap position of the puzzles; ids and tokens come from randomHex.
  QRandomGenerator _rng;
  QHash<QString, qint64> _sessions;       // token id -> operator id
  QHash<QString, Challenge> _challenges;  // captcha session id -> puzzle
  QString _latestChallenge;               // the one handed out last
  QHash<QString, qint64> _captchaTokens;  // solved-captcha token -> expiry (ms)
  QHash<QString, Attempts> _attempts;     // lower-cased user name -> failures and lock
  // Served from the front, one for each login request, in the order they were queued.
  std::deque<Refusal> _refusals;
};

}  // namespace devbackend

DEVBACKEND_ROUTES(auth) {
  // Not deleted here: the server becomes the parent in the constructor and destroys the object
  // with itself.
  auto *family = new devbackend::AuthFamily(server, demo);
  family->install();
}

#include "routes_auth.moc"
