/*
 * Framework client, common part: the globals the start-up page and the
 * generated code assign, and small helpers that generated code calls.
 * Loaded after ext-all.js and before ext-sync-min.js.
 */
(function (global) {
  'use strict';

  // Variables the start-up page assigns (see its page settings).
  var zebVars = global.zebVars || {};
  global.zebVars = zebVars;
  zebVars._extVer = zebVars._extVer || '';
  zebVars._zebAsync = true;
  zebVars._maskScrollable = false;
  zebVars.fModernToolkitBig = false;
  zebVars._timers = zebVars._timers || {};

  // "_S_ID=" + session id: appended as it is to every request.
  global._S_ID = global._S_ID || '';
  global._showAjaxErr = false;
  global._ajxflerr = 'Communication Error';
  global.Download = global.Download || null;

  // The hidden frame that callbacks from external windows post into.
  global._ifrm_ = function (name) {
    if (!name || document.getElementsByName(name).length) return;
    var frame = document.createElement('iframe');
    frame.name = name;
    frame.id = name;
    frame.className = 'x-hidden';
    frame.style.display = 'none';
    frame.src = 'about:blank';
    document.body.appendChild(frame);
  };

  // Double encoding: the server decodes the whole block once, splits it at
  // "&", then decodes every value again.
  function encodeField(name, value) {
    if (value === null || value === undefined) value = '';
    if (value instanceof Date && Ext.Date) value = Ext.Date.format(value, 'c');
    return encodeURIComponent(name) + '=' + encodeURIComponent(encodeURIComponent(String(value)));
  }

  function fieldValue(field) {
    if (typeof field.getSubmitValue === 'function') {
      var v = field.getSubmitValue();
      if (v !== null && v !== undefined) return v;
    }
    if (typeof field.getRawValue === 'function') return field.getRawValue();
    return typeof field.getValue === 'function' ? field.getValue() : '';
  }

  // The field values of a form's container: "&_fp_=" + the encoded block,
  // which ends with the session id so that the server finds the session in it.
  global._gv_ = function (container) {
    var parts = [];
    if (container && typeof container.query === 'function') {
      var fields = container.query('field');
      for (var i = 0; i < fields.length; i++) {
        var f = fields[i];
        var name = typeof f.getName === 'function' ? f.getName() : f.name;
        if (!name || f.isDestroyed || f.destroyed) continue;
        parts.push(encodeField(name, fieldValue(f)));
      }
    }
    parts.push(global._S_ID);
    return '&_fp_=' + parts.join('%26');
  };

  // Client information: browser bits, os bits, browser version, window size.
  global._gci_ = function () {
    var ua = navigator.userAgent || '';
    var br = 0, os = 0, bv = 0, m;
    if (/Chrome\//.test(ua)) br |= 1;
    if (/Gecko\//.test(ua) && !/like Gecko/.test(ua)) br |= 2;
    if (/MSIE |Trident\//.test(ua)) br |= 4;
    if (/Opera|OPR\//.test(ua)) br |= 8;
    if (/Safari\//.test(ua) && !/Chrome\//.test(ua)) br |= 16;
    if (/AppleWebKit\//.test(ua)) br |= 32;
    if (/Linux/.test(ua)) os |= 1;
    if (/Mac OS X|Macintosh/.test(ua)) os |= 2;
    if (/Windows/.test(ua)) os |= 4;
    m = /(?:Chrome|Firefox|MSIE |rv:|Version)\/?(\d+)/.exec(ua);
    if (m) bv = parseInt(m[1], 10);
    return 'br=' + br + ';os=' + os + ';bv=' + bv + ';ww=' + (window.innerWidth || 0) + ';wh=' + (window.innerHeight || 0);
  };

  // A twin reachable by component name on its form's client object.
  global._cdo_ = function (form, name, obj) {
    if (form && name) form[name] = obj;
    return obj;
  };

  global.zebDelete = function (obj) {
    if (obj && typeof obj.destroy === 'function') obj.destroy();
  };

  global.setElProp = function (obj, prop, value) {
    var el = obj && (obj.el || obj);
    if (el && el.dom) el.dom.style[prop] = value;
    else if (el && el.style) el.style[prop] = value;
  };

  global._ssz_ = function (obj, w, h) {
    if (obj && typeof obj.setSize === 'function') obj.setSize(w, h);
  };

  global._sps_ = function (obj, x, y) {
    if (obj && typeof obj.setPosition === 'function') obj.setPosition(x, y);
  };

  // Stops every timer of the page: before the document is replaced.
  global.zebStopTimers = function () {
    var t = zebVars._timers;
    for (var k in t) {
      if (Object.prototype.hasOwnProperty.call(t, k) && t[k] && typeof t[k].zebStop === 'function') {
        try { t[k].zebStop(); } catch (e) { /* already stopped */ }
      }
    }
    zebVars._timers = {};
    if (global.Ext && Ext.TaskManager && typeof Ext.TaskManager.stopAll === 'function') Ext.TaskManager.stopAll();
  };
})(window);
