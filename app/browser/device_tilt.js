// The device's tilt, for tilt steering: the page's deviceorientation events go to the game
// (bl_device_orientation), which reads them as the accelerometer a phone's app would. Events
// without angles (a desktop browser sends one with none) tell nothing and are left out.
addEventListener('deviceorientation', function (e) {
  if (typeof e.beta !== 'number' || typeof e.gamma !== 'number' || !runtimeInitialized) return;
  Module['_bl_device_orientation'](e.beta, e.gamma);
});
