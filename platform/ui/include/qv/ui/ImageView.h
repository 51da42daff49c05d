#pragma once

// An image view: shows one image scaled into its bounds as imageScaling says, centred.

#include <memory>
#include <optional>

#include "qv/ui/Control.h"
#include "qv/ui/Image.h"

namespace qv::ui {

// The platform's image scalings (values as the platform has them).
enum class ImageScaling { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };

class QV_UI_EXPORT ImageView : public Control {
public:
    static std::shared_ptr<ImageView> make(Rect frame = {});
    ViewKind kind() const override { return ViewKind::ImageView; }

    const std::optional<Image>& image() const { return myImage; }
    void setImage(std::optional<Image> image);
    ImageScaling imageScaling() const { return myScaling; }
    void setImageScaling(ImageScaling scaling);

    // Where the image lands inside bounds under the scaling (empty without an image).
    Rect imageRectForBounds(Rect bounds) const;

protected:
    explicit ImageView(Rect frame);

private:
    std::optional<Image> myImage;
    ImageScaling myScaling = ImageScaling::ProportionallyDown;
};

}  // namespace qv::ui
