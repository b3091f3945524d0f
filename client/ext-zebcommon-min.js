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

  // A twin reachable by component name on its form's client object:
  // zebVars._forms[owner][name] (or [name][sub] for a further twin); fn runs
  // once the twin exists, with the twin as "this".
  global._cdo_ = function (name, obj, sub, owner, fn) {
    var forms = zebVars._forms || (zebVars._forms = {});
    var key = owner === null || owner === undefined ? '' : String(owner);
    var form = forms[key] || (forms[key] = {});
    if (name !== null && name !== undefined && obj) {
      if (sub) {
        var holder = form[name] && typeof form[name] === 'object' ? form[name] : (form[name] = {});
        holder[sub] = obj;
      } else {
        form[name] = obj;
        obj.zebName = name;
      }
    }
    if (typeof fn === 'function') fn.call(obj);
    return obj;
  };

  global.zebDelete = function (obj) {
    if (obj && typeof obj.destroy === 'function') obj.destroy();
  };

  // Runs fn(obj) now when the component is rendered, else once it is.
  function whenRendered(obj, fn) {
    if (!obj) return;
    if (obj.rendered || typeof obj.on !== 'function' || obj.isComponent !== true) fn(obj);
    else obj.on('afterrender', function () { fn(obj); }, null, { single: true });
  }
  global.zebWhenRendered = whenRendered;

  function elementOf(obj, elName) {
    if (!obj) return null;
    var el = obj.el || obj;
    if (elName) {
      var parts = String(elName).split('.');
      el = obj;
      for (var i = 0; i < parts.length && el; i++) el = el[parts[i]];
      if (el && el.el && !el.dom) el = el.el;
    }
    return el && (el.dom || (el.nodeType ? el : null));
  }

  function cssName(name) { return String(name).replace(/[A-Z]/g, function (c) { return '-' + c.toLowerCase(); }); }

  function applyStyles(dom, prop, value) {
    if (!dom || !dom.style) return;
    if (prop && typeof prop === 'object') {
      for (var k in prop) if (Object.prototype.hasOwnProperty.call(prop, k)) dom.style.setProperty(cssName(k), prop[k] === null ? '' : String(prop[k]));
    } else if (prop) {
      dom.style.setProperty(cssName(prop), value === null || value === undefined ? '' : String(value));
    }
  }

  // Properties of a twin's element, by kind: 0 a style (or an object of
  // styles) of the element, 1 a style of the elements matching a CSS selector
  // below it, 2 an attribute, 3 a style property, 4 a style of the input
  // field, 5 an object of styles for the matching elements and later ones.
  global.setElProp = function (obj, prop, value, kind, selector, unused, elName) {
    whenRendered(obj, function () {
      var dom = elementOf(obj, elName);
      if (!dom) return;
      switch (kind || 0) {
        case 1:
        case 5: {
          var list = selector ? dom.querySelectorAll(selector) : [];
          for (var i = 0; i < list.length; i++) applyStyles(list[i], prop, value);
          break;
        }
        case 2:
          if (value === null || value === undefined || value === '') dom.removeAttribute(prop);
          else dom.setAttribute(prop, String(value));
          break;
        case 4: {
          var field = elementOf(obj, 'inputEl') || dom;
          applyStyles(field, prop, value);
          break;
        }
        default:
          applyStyles(dom, prop, value);
      }
    });
  };

  // The style of a field's input element: CSS text or an object of styles.
  global.setFieldStyle = function (obj, style) {
    whenRendered(obj, function () {
      if (typeof style === 'string' && typeof obj.setFieldStyle === 'function') return obj.setFieldStyle(style);
      var field = elementOf(obj, 'inputEl') || elementOf(obj);
      if (!field) return;
      if (typeof style === 'string') field.style.cssText += ';' + style;
      else applyStyles(field, style);
    });
  };

  global.setBodyProp = function (obj, prop, value) {
    whenRendered(obj, function () { applyStyles(elementOf(obj, 'body') || elementOf(obj), prop, value); });
  };

  // Size and position; an undefined or null value keeps the current one.
  global._ssz_ = function (obj, w, h) {
    if (!obj || typeof obj.setSize !== 'function') return;
    obj.setSize(w === undefined || w === null ? obj.getWidth() : w, h === undefined || h === null ? obj.getHeight() : h);
  };

  global._sps_ = function (obj, x, y, mobile, relative) {
    if (!obj) return;
    if (mobile) {
      if (x !== null && x !== undefined && obj.setLeft) obj.setLeft(x);
      if (y !== null && y !== undefined && obj.setTop) obj.setTop(y);
      return;
    }
    if (typeof obj.setLocalXY === 'function' || typeof obj.setPosition === 'function') {
      var cur = typeof obj.getLocalXY === 'function' && obj.rendered ? obj.getLocalXY() : [obj.x || 0, obj.y || 0];
      var nx = x === null || x === undefined ? cur[0] : x;
      var ny = y === null || y === undefined ? cur[1] : y;
      if (relative && typeof relative.getX === 'function' && relative.rendered) {
        nx += relative.getX();
        ny += relative.getY();
        obj.setPagePosition(nx, ny);
      } else {
        obj.setPosition(nx, ny);
      }
    }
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
