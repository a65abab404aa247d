// The web back-end's calls into Detour: the npm registry's WebAssembly build of Recast and Detour
// runs as a module of its own (Module.detour, loaded by detour_pre.js before main). Meshes,
// queries and crowds live in its memory; the game holds them by small integer ids.
mergeInto(LibraryManager.library, {
  $BLNAV: {
    objects: [null],
    put: function (o) { BLNAV.objects.push(o); return BLNAV.objects.length - 1; },
    get: function (id) { return BLNAV.objects[id]; },
    drop: function (id) { BLNAV.objects[id] = null; },
    failed: function (status) { return ((status >>> 31) & 1) === 1; },
    vec: function (ptr) { return [HEAPF32[ptr >> 2], HEAPF32[(ptr >> 2) + 1], HEAPF32[(ptr >> 2) + 2]]; },
    filter: function (R, flags) { var f = new R.dtQueryFilter(); f.setIncludeFlags(flags); f.setExcludeFlags(0); return f; },
  },

  // A tiled mesh with its query (`nodes` search nodes); 0 when Detour refuses the grid.
  bl_nav_mesh_create__deps: ['$BLNAV'],
  bl_nav_mesh_create: function (origin, tileWidth, tileDepth, maxTiles, maxPolys, nodes) {
    var R = Module.detour;
    var params = new R.dtNavMeshParams();
    var o = BLNAV.vec(origin);
    for (var i = 0; i < 3; ++i) params.set_orig(i, o[i]);
    params.set_tileWidth(tileWidth);
    params.set_tileHeight(tileDepth);
    params.set_maxTiles(maxTiles);
    params.set_maxPolys(maxPolys);
    var mesh = new R.NavMesh();
    var ok = mesh.initTiled(params);
    R.destroy(params);
    if (!ok) { mesh.destroy(); return 0; }
    return BLNAV.put({ mesh: mesh, query: null, tiles: [], nodes: nodes,
                       filter: BLNAV.filter(R, 1), tileRef: new R.UnsignedIntRef() });
  },
  // Copies a tile's bytes into the navigation module, which keeps them for as long as the mesh.
  bl_nav_mesh_add_tile__deps: ['$BLNAV'],
  bl_nav_mesh_add_tile: function (id, bytes, size) {
    var R = Module.detour, m = BLNAV.get(id);
    var tile = new R.UnsignedCharArray();
    tile.resize(size);
    R.HEAPU8.set(HEAPU8.subarray(bytes, bytes + size), tile.getDataPointer());
    if (BLNAV.failed(m.mesh.addTile(tile, 0, 0, m.tileRef))) { tile.free(); R.destroy(tile); return 0; }
    m.tiles.push(tile);
    return 1;
  },
  bl_nav_mesh_finish__deps: ['$BLNAV'],
  bl_nav_mesh_finish: function (id) {
    var R = Module.detour, m = BLNAV.get(id);
    m.query = new R.NavMeshQuery();
    return BLNAV.failed(m.query.init(m.mesh, m.nodes)) ? 0 : 1;
  },
  bl_nav_mesh_destroy__deps: ['$BLNAV'],
  bl_nav_mesh_destroy: function (id) {
    var R = Module.detour, m = BLNAV.get(id);
    if (!m) return;
    if (m.query) m.query.destroy();
    m.mesh.destroy();
    m.tiles.forEach(function (t) { t.free(); R.destroy(t); });
    R.destroy(m.filter);
    R.destroy(m.tileRef);
    BLNAV.drop(id);
  },
  // Counts of the loaded tiles (what = 0) or of their polygons (what = 1).
  bl_nav_mesh_count__deps: ['$BLNAV'],
  bl_nav_mesh_count: function (id, what) {
    var R = Module.detour, m = BLNAV.get(id), n = 0;
    for (var i = 0; i < m.mesh.getMaxTiles(); ++i) {
      var t = m.mesh.getTile(i);
      if (!t || R.getPointer(t) === 0) continue;
      var h = t.get_header();
      if (!h || R.getPointer(h) === 0) continue;
      n += what === 0 ? 1 : h.get_polyCount();
    }
    return n;
  },
  // Nearest polygon to `center` within the box `half`, on polygons whose flags meet `flags`:
  // its ref (0: none), the nearest point written to `out`.
  bl_nav_find_nearest__deps: ['$BLNAV'],
  bl_nav_find_nearest: function (id, center, half, flags, out) {
    var R = Module.detour, m = BLNAV.get(id);
    var filter = flags === 1 ? m.filter : BLNAV.filter(R, flags);
    var ref = new R.UnsignedIntRef(), pt = new R.Vec3(), over = new R.BoolRef();
    var status = m.query.findNearestPoly(BLNAV.vec(center), BLNAV.vec(half), filter, ref, pt, over);
    var r = BLNAV.failed(status) ? 0 : ref.get_value();
    if (r) { HEAPF32[out >> 2] = pt.get_x(); HEAPF32[(out >> 2) + 1] = pt.get_y(); HEAPF32[(out >> 2) + 2] = pt.get_z(); }
    R.destroy(ref); R.destroy(pt); R.destroy(over);
    if (filter !== m.filter) R.destroy(filter);
    return r;
  },
  // Walks from `from` (on polygon `ref`) toward `to`; writes the end, at the mesh's height there,
  // to `out` and returns the end's polygon (0: the walk failed).
  bl_nav_move_along__deps: ['$BLNAV'],
  bl_nav_move_along: function (id, ref, from, to, maxVisited, out) {
    var R = Module.detour, m = BLNAV.get(id);
    var res = new R.Vec3(), visited = new R.UnsignedIntArray();
    var status = m.query.moveAlongSurface(ref >>> 0, BLNAV.vec(from), BLNAV.vec(to), m.filter, res, visited, maxVisited);
    var n = visited.get_size(), end = 0;
    if (!BLNAV.failed(status) && n > 0) {
      end = visited.get_data(n - 1);
      var p = [res.get_x(), res.get_y(), res.get_z()];
      var h = new R.FloatRef();
      if (!BLNAV.failed(m.query.getPolyHeight(end, p, h))) p[1] = h.get_value();
      R.destroy(h);
      for (var i = 0; i < 3; ++i) HEAPF32[(out >> 2) + i] = p[i];
    }
    visited.free(); R.destroy(visited); R.destroy(res);
    return end;
  },

  // A crowd of `capacity` agents on mesh `meshId`; `avoid` holds velBias, adaptiveDivs,
  // adaptiveRings, adaptiveDepth for avoidance type 0. 0 when Detour refuses it.
  bl_crowd_create__deps: ['$BLNAV'],
  bl_crowd_create: function (meshId, capacity, maxRadius, avoid) {
    var R = Module.detour, m = BLNAV.get(meshId);
    var crowd = new R.dtCrowd();
    if (!crowd.init(capacity, maxRadius, m.mesh.getNavMesh())) { R.destroy(crowd); return 0; }
    crowd.getEditableFilter(0).setIncludeFlags(1);
    var a = crowd.getObstacleAvoidanceParams(0);
    a.set_velBias(HEAPF32[avoid >> 2]);
    a.set_adaptiveDivs(HEAPF32[(avoid >> 2) + 1]);
    a.set_adaptiveRings(HEAPF32[(avoid >> 2) + 2]);
    a.set_adaptiveDepth(HEAPF32[(avoid >> 2) + 3]);
    crowd.setObstacleAvoidanceParams(0, a);
    return BLNAV.put({ crowd: crowd });
  },
  bl_crowd_destroy__deps: ['$BLNAV'],
  bl_crowd_destroy: function (id) {
    var c = BLNAV.get(id);
    if (!c) return;
    Module.detour.destroy(c.crowd);
    BLNAV.drop(id);
  },
  // Adds an agent at `pos`; `p` holds radius, height, maxAcceleration, maxSpeed,
  // collisionQueryRange, pathOptimizationRange, separationWeight, updateFlags. Its index or -1.
  bl_crowd_add__deps: ['$BLNAV'],
  bl_crowd_add: function (id, pos, p) {
    var R = Module.detour, c = BLNAV.get(id), f = p >> 2;
    var params = new R.dtCrowdAgentParams();
    params.set_radius(HEAPF32[f]);
    params.set_height(HEAPF32[f + 1]);
    params.set_maxAcceleration(HEAPF32[f + 2]);
    params.set_maxSpeed(HEAPF32[f + 3]);
    params.set_collisionQueryRange(HEAPF32[f + 4]);
    params.set_pathOptimizationRange(HEAPF32[f + 5]);
    params.set_separationWeight(HEAPF32[f + 6]);
    params.set_updateFlags(HEAPF32[f + 7]);
    params.set_obstacleAvoidanceType(0);
    params.set_queryFilterType(0);
    var index = c.crowd.addAgent(BLNAV.vec(pos), params);
    R.destroy(params);
    return index;
  },
  bl_crowd_remove__deps: ['$BLNAV'],
  bl_crowd_remove: function (id, index) { BLNAV.get(id).crowd.removeAgent(index); },
  bl_crowd_request__deps: ['$BLNAV'],
  bl_crowd_request: function (id, index, ref, goal) {
    return BLNAV.get(id).crowd.requestMoveTarget(index, ref >>> 0, BLNAV.vec(goal)) ? 1 : 0;
  },
  bl_crowd_update__deps: ['$BLNAV'],
  bl_crowd_update: function (id, dt) { BLNAV.get(id).crowd.update(dt, null); },
  // An agent's state into `out`: active, state, targetState, npos (3), vel (3) as floats.
  bl_crowd_agent__deps: ['$BLNAV'],
  bl_crowd_agent: function (id, index, out) {
    var a = BLNAV.get(id).crowd.getAgent(index), f = out >> 2;
    HEAPF32[f] = a.get_active() ? 1 : 0;
    HEAPF32[f + 1] = a.get_state();
    HEAPF32[f + 2] = a.get_targetState();
    for (var i = 0; i < 3; ++i) { HEAPF32[f + 3 + i] = a.get_npos(i); HEAPF32[f + 6 + i] = a.get_vel(i); }
  },
});
