#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "core/utils/chat_media_sizing.h"

// The box of a picture's or a video's preview in a bubble, for the width the bubble offers
// and the screen's pixel ratio, as typed properties of the row's state: QML binds them
// compiled. (A map handed back by a call was converted for script on every row a list
// reused, and left garbage each time.) The picture and video states derive from it and ask
// for the box again whenever their media may have changed.
class MediaBoxState : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY boxChanged FINAL)
  Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY boxChanged FINAL)
  // The box's logical size, the pixels to decode at (0 when compact), and whether there is
  // too little room (the compact fallback shows in a square of boxWidth).
  Q_PROPERTY(double boxWidth READ boxWidth NOTIFY boxChanged FINAL)
  Q_PROPERTY(double boxHeight READ boxHeight NOTIFY boxChanged FINAL)
  Q_PROPERTY(int cacheWidth READ cacheWidth NOTIFY boxChanged FINAL)
  Q_PROPERTY(int cacheHeight READ cacheHeight NOTIFY boxChanged FINAL)
  Q_PROPERTY(bool compact READ compact NOTIFY boxChanged FINAL)

 public:
  using QObject::QObject;

  double availableWidth() const { return _availableWidth; }
  void setAvailableWidth(double width);
  double devicePixelRatio() const { return _devicePixelRatio; }
  void setDevicePixelRatio(double ratio);
  double boxWidth() const { return _box.width; }
  double boxHeight() const { return _box.height; }
  int cacheWidth() const { return _box.cacheWidth; }
  int cacheHeight() const { return _box.cacheHeight; }
  bool compact() const { return _box.compact; }

 signals:
  void boxChanged();

 protected:
  // What the box is sized by.
  virtual bool boxOfSticker() const { return false; }
  virtual double boxAspectRatio() const = 0;
  // Sizes the box again (notifies only when it changed).
  void updateBox();

 private:
  double _availableWidth = 280;
  double _devicePixelRatio = 1;
  ChatMediaLayout _box;
};
