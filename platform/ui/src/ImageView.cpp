/*
 * Places an optional image inside the bounds it is given; a change of image or of scaling reports
 * changed content, and the rectangle is worked out afresh on each request.
 */
#include "qv/ui/ImageView.h"

#include <algorithm>

namespace qv::ui {

ImageView::ImageView(Rect frame) : Control(frame) {}

std::shared_ptr<ImageView> ImageView::make(Rect frame) { return std::shared_ptr<ImageView>(new ImageView(frame)); }

void ImageView::setImage(std::optional<Image> image) {
    myImage = std::move(image);
    contentChanged();
}

void ImageView::setImageScaling(ImageScaling scaling) {
    myScaling = scaling;
    contentChanged();
}

Rect ImageView::imageRectForBounds(Rect bounds) const {
    if (!myImage) return {};
    Size size = myImage->size();
    if (size.width <= 0 || size.height <= 0) return {};
    if (myScaling == ImageScaling::AxesIndependently) return bounds;
    // The tighter axis decides: a 200 by 100 image in 100 by 100 bounds gives min(0.5, 1) = 0.5,
    // so 100 by 50 at y offset 25.
    double fit = std::min(bounds.width / size.width, bounds.height / size.height);
    double scale = 1;
    if (myScaling == ImageScaling::ProportionallyUpOrDown) scale = fit;
    if (myScaling == ImageScaling::ProportionallyDown) scale = std::min(1.0, fit);
    double width = size.width * scale, height = size.height * scale;
    return {bounds.x + (bounds.width - width) / 2, bounds.y + (bounds.height - height) / 2, width, height};
}

}  // namespace qv::ui
