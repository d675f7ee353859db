// Read access to the fields the two object classes keep to themselves, so that
// observers outside src/scene/ need not see the private class header.
#include "scene/scene_objects.h"

namespace {

template <typename Object> ObjectPose poseFrom(const Object& object) {
    ObjectPose pose;
    for (int axis = 0; axis < 3; ++axis) {
        pose.position[axis] = object.position[axis];
    }
    pose.kickSpeed = object.kickSpeed;
    pose.spinSpeed = object.spinSpeed;
    return pose;
}

} // namespace

ObjectPose poseOf(const SceneObject& object) {
    if (const auto* row = dynamic_cast<const CubeRow*>(&object)) {
        return poseFrom(*row);
    }
    if (const auto* logo = dynamic_cast<const LogoObject*>(&object)) {
        return poseFrom(*logo);
    }
    return ObjectPose();
}
