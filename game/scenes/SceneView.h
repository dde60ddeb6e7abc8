#pragma once
// The view that the logo and the title set up alike: a camera three units in
// front of the origin looking at it (45 degrees, near 0.5, far 5), the world
// at the origin, a grey material, and frames cleared to white. It stays in
// force for the next scene until that scene sets its own.
void SetUpFrontView();
