#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/captcha_models.h"
#include "core/utils/slide_captcha_geometry.h"

class Timer;
class WindowRuntime;

// The state of one shown slide puzzle: loads a challenge, maps the knob to the picture's
// own pixels, records the drag and verifies the answer; tells its owner the token after an
// accepted answer (300 ms later) and that an answer was refused. Every wait runs on the
// window's clock and every step after a wait checks that the puzzle is still shown.
//
// The view (SlideCaptcha.qml) sets `availableWidth` and forwards the knob's pointer
// events in window coordinates.
class SlideCaptchaController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
  Q_PROPERTY(bool isVerifying READ isVerifying NOTIFY stateChanged)
  Q_PROPERTY(bool isDragging READ isDragging NOTIFY stateChanged)
  Q_PROPERTY(bool isVerified READ isVerified NOTIFY stateChanged)
  Q_PROPERTY(bool isFailed READ isFailed NOTIFY stateChanged)
  Q_PROPERTY(bool hasChallenge READ hasChallenge NOTIFY stateChanged)
  Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY stateChanged)
  Q_PROPERTY(QString message READ message NOTIFY stateChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
  Q_PROPERTY(double sliderOffset READ sliderOffset NOTIFY offsetChanged)
  Q_PROPERTY(double pieceOffset READ pieceOffset NOTIFY offsetChanged)
  Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY geometryChanged)
  Q_PROPERTY(double renderWidth READ renderWidth NOTIFY geometryChanged)
  Q_PROPERTY(double scale READ scale NOTIFY geometryChanged)
  Q_PROPERTY(double offsetX READ offsetX NOTIFY geometryChanged)
  Q_PROPERTY(double offsetY READ offsetY NOTIFY geometryChanged)
  Q_PROPERTY(double sliderY READ sliderY NOTIFY geometryChanged)
  Q_PROPERTY(QString backgroundSource READ backgroundSource NOTIFY picturesChanged)
  Q_PROPERTY(QString pieceSource READ pieceSource NOTIFY picturesChanged)
  Q_PROPERTY(bool english READ english WRITE setEnglish NOTIFY stateChanged)
  Q_PROPERTY(bool autoLoad READ autoLoad WRITE setAutoLoad NOTIFY stateChanged)

 public:
  static constexpr double kMaxWidth = 310;
  static constexpr double kKnobWidth = 54;
  static constexpr double kPieceSize = 60;
  static constexpr int kAcceptDelayMs = 300;
  static constexpr int kFailResetMs = 600;

  explicit SlideCaptchaController(QObject *parent = nullptr);
  ~SlideCaptchaController() override;

  // For owners made in C++ (tests): the window it belongs to. QML finds it itself.
  void setRuntime(WindowRuntime *runtime);

  bool isLoading() const { return _isLoading; }
  bool isVerifying() const { return _isVerifying; }
  bool isDragging() const { return _isDragging; }
  bool isVerified() const { return _isVerified; }
  bool isFailed() const { return _isFailed; }
  bool hasChallenge() const { return _challenge.has_value(); }
  bool canRefresh() const { return !_isLoading && !_isDragging && !_isVerifying && !_isVerified; }
  QString message() const { return _message.value_or(QString()); }
  QString loadError() const { return _loadError.value_or(QString()); }
  double sliderOffset() const { return _sliderOffset; }
  double pieceOffset() const { return _pieceOffset; }
  double availableWidth() const { return _availableWidth; }
  void setAvailableWidth(double width);
  double renderWidth() const { return _renderWidth; }
  double scale() const { return _geometry.scale; }
  double offsetX() const { return _geometry.offsetX; }
  double offsetY() const { return _geometry.offsetY; }
  double sliderY() const;
  QString backgroundSource() const { return _backgroundSource; }
  QString pieceSource() const { return _pieceSource; }
  // The window language; the view binds it to the window root (else the locale holder).
  bool english() const;
  void setEnglish(bool english);
  bool autoLoad() const { return _autoLoad; }
  void setAutoLoad(bool value);

  const SlideCaptchaGeometry &geometry() const { return _geometry; }
  const std::optional<GenerateCaptchaResponse> &challenge() const { return _challenge; }
  const QList<CaptchaTrackPoint> &track() const { return _track; }
  // The expiry timer's remaining time (-1 when none runs).
  int expiryRemainingMs() const;
  double maxOffset() const { return std::max(0.0, _renderWidth - kKnobWidth); }

  // The picture bytes of a challenge text: a data URL's base64 after its last comma, bare
  // base64, nothing for an http(s) address or text that does not decode.
  static std::optional<QByteArray> decodePicture(const QString &text);

  // Loads a new puzzle (at creation and from the load-error box).
  Q_INVOKABLE void load();
  // The refresh button.
  Q_INVOKABLE void refresh();
  // Knob pointer events, x in window coordinates.
  Q_INVOKABLE void handleStart(double windowX);
  Q_INVOKABLE void handleMove(double windowX);
  Q_INVOKABLE void handleEnd();
  // The puzzle is no longer shown: nothing later touches it.
  Q_INVOKABLE void deactivate();

  QCoro::Task<bool> refreshPuzzle();

 signals:
  void stateChanged();
  void offsetChanged();
  void geometryChanged();
  void picturesChanged();
  void verified(const QString &token);
  void failed();

 private:
  QCoro::Task<void> _loadCaptcha();
  QCoro::Task<void> _verify();
  QCoro::Task<void> _autoRefresh();
  void _acceptChallenge(GenerateCaptchaResponse challenge);
  void _startExpiryTimer();
  void _stopExpiryTimer();
  void _reset();
  void _resolveGeometry();
  void _setOffsets(double offset);
  bool _shown() const { return _active; }
  void _snack(const QString &text, int ms, bool error);
  WindowRuntime *runtime() const;
  QString t(const char16_t *zh, const char16_t *en) const;

  mutable QPointer<WindowRuntime> _runtime;
  bool _active = true;
  bool _autoLoad = true;
  std::optional<bool> _english;
  bool _loadRequested = false;
  bool _isLoading = true;
  bool _isVerifying = false;
  bool _isDragging = false;
  bool _isVerified = false;
  bool _isFailed = false;
  std::optional<QString> _message;
  std::optional<QString> _loadError;
  double _sliderOffset = 0;
  double _pieceOffset = 0;
  double _dragStartX = 0;
  std::optional<GenerateCaptchaResponse> _challenge;
  std::optional<QString> _deviceFingerprint;
  std::unique_ptr<Timer> _expiryTimer;
  std::optional<qint64> _dragStartedAt;
  QList<CaptchaTrackPoint> _track;
  double _availableWidth = kMaxWidth;
  double _renderWidth = kMaxWidth;
  std::optional<double> _lastLoggedWidth;
  SlideCaptchaGeometry _geometry;
  std::optional<QByteArray> _backgroundBytes;
  std::optional<QByteArray> _pieceBytes;
  QString _backgroundSource;
  QString _pieceSource;
};
