#pragma once
// An icon of our artwork (see image_library.h), drawn at whatever size is asked for, when it is
// asked. A QIcon made from an SVG file would load Qt's SVG icon-engine plugin first (a search of
// the plugin folders and a library load, at start, for the window icon), though the artwork is
// drawn by Qt Svg all the same and the offscreen platform never asks for a picture at all.

#include <QIcon>
#include <QString>

namespace pelloran {

QIcon artworkIcon(const QString& name);

}  // namespace pelloran
