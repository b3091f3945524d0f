/*
 * Framework client, common part: the globals the start-up page and the
 * generated code assign, the client objects of forms, the value helpers that
 * generated event parameters call, the transfer of field values, and the
 * forms' activation and key handling.
 * Loaded after ext-all.js and before ext-sync-min.js.
 */
(function (global) {
  'use strict';

  // Marks of the field-value format the server reads: C2 frames a submit
  // state prefix, C3 a typed value, C4 a real value (an id, not a text).
  var C2 = '\x02', C3 = '\x03', C4 = '\x04';

  // Variables the start-up page and the forms assign.
  var zebVars = global.zebVars || {};
  global.zebVars = zebVars;
  zebVars._extVer = zebVars._extVer || '';
  zebVars._zebAsync = true;
  zebVars._maskScrollable = false;
  zebVars.fModernToolkitBig = false;
  zebVars._timers = zebVars._timers || {};
  zebVars._mFrm_ = null;      // panel of the main (or master) form
  zebVars._loginFrm = null;
  zebVars._vport = null;      // the viewport of the main form
  zebVars.gNavigate = null;   // navigate keys of the main module
  zebVars.mKeys = null;       // monitored keys of the main module
  zebVars._forms = zebVars._forms || {};
  zebVars._inReply = 0;       // > 0 while a server reply runs

  // "_S_ID=" + session id: appended as it is to every request.
  global._S_ID = global._S_ID || '';
  global._showAjaxErr = false;
  global._ajxflerr = 'Communication Error';
  global.Download = global.Download || null;

  function isFn(f) { return typeof f === 'function'; }
  function alive(o) { return !!o && !o.destroyed && !o.isDestroyed; }

  // Runs a client script of the application; its failure is reported
  // without stopping the server's statements that follow.
  function runClientScript(fn, scope, args) {
    try {
      return fn.apply(scope, args || []);
    } catch (e) {
      if (global.console) console.error('Client script failed: ' + (e && e.message));
      return undefined;
    }
  }
  zebVars._runScript = runClientScript;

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

  // --- dates ---------------------------------------------------------------------------------

  function two(n) { return (n < 10 ? '0' : '') + n; }

  // A date as the 14 digits yyyymmddhhnnss (local wall time, like the server's).
  function dateDigits(d) {
    var y = String(d.getFullYear());
    while (y.length < 4) y = '0' + y;
    return y + two(d.getMonth() + 1) + two(d.getDate()) + two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
  }
  zebVars._dateDigits = dateDigits;

  // A date from the server: 14 digits (8 for a date alone); an empty text is
  // no date. Impossible dates give null instead of rolling over. The parts are
  // checked on the calendar (UTC has no clock changes); the local date then
  // keeps the day even where the zone skips that day's midnight or that time
  // (a summer-time change at 00:00 gives 01:00 of the same day, not no date).
  global._pd_ = function (text) {
    if (text instanceof Date) return text;
    var s = text === null || text === undefined ? '' : String(text).trim();
    if (!s) return null;
    var m = /^(\d{4})(\d{2})(\d{2})(?:(\d{2})(\d{2})(\d{2}))?$/.exec(s);
    if (m) {
      var p = m.slice(1).map(function (v) { return v === undefined ? 0 : parseInt(v, 10); });
      var u = new Date(Date.UTC(2000, 0, 1, p[3], p[4], p[5]));
      u.setUTCFullYear(p[0], p[1] - 1, p[2]);
      if (u.getUTCFullYear() !== p[0] || u.getUTCMonth() !== p[1] - 1 || u.getUTCDate() !== p[2] ||
          u.getUTCHours() !== p[3] || u.getUTCMinutes() !== p[4] || u.getUTCSeconds() !== p[5]) return null;
      var d = new Date(2000, 0, 1, 12);
      d.setFullYear(p[0], p[1] - 1, p[2]);
      d.setHours(p[3], p[4], p[5], 0);
      if (d.getFullYear() !== p[0] || d.getMonth() !== p[1] - 1 || d.getDate() !== p[2]) {
        // A skipped hour at the end of the day: the day's last moment before it.
        d = new Date(2000, 0, 1, 12);
        d.setFullYear(p[0], p[1] - 1, p[2]);
      }
      return d;
    }
    // A display text (a grid cell that asks for raw data): the page's date format.
    var parsed = global.Ext && Ext.Date ? Ext.Date.parse(s, Ext.Date.defaultFormat) : null;
    if (parsed) return parsed;
    parsed = new Date(s);
    return isNaN(parsed.getTime()) ? null : parsed;
  };

  // --- values in event parameters ---------------------------------------------------------

  // A value as text for the server: dates and booleans typed (C3, a type
  // letter, C3, the text), objects as JSON.
  function valueText(v) {
    if (v === null || v === undefined) return '';
    if (v instanceof Date) return isNaN(v.getTime()) ? '' : C3 + 'd' + C3 + dateDigits(v);
    if (typeof v === 'boolean') return C3 + 'b' + C3 + (v ? 'true' : 'false');
    if (typeof v === 'object') return global.obj2str(v);
    return String(v);
  }

  // Generated parameters concatenate the result into the request text, so
  // it comes URL-encoded.
  global._xl_ = function (v) { return encodeURIComponent(valueText(v)); };

  // An object (a record's values, a selection) as JSON; dates as their 14 digits.
  global.obj2str = function (o) {
    if (o === null || o === undefined) return '';
    try {
      return JSON.stringify(o, function (k, v) {
        var raw = this[k];
        return raw instanceof Date ? dateDigits(raw) : v;
      });
    } catch (e) {
      return String(o);
    }
  };

  // The values of a row editor that differ from the original ones, encoded.
  global._o2s_ = function (newValues, originalValues) {
    var out = {}, ov = originalValues || {};
    for (var k in newValues || {}) {
      if (!Object.prototype.hasOwnProperty.call(newValues, k)) continue;
      var a = newValues[k], b = ov[k];
      var same = a instanceof Date && b instanceof Date ? a.getTime() === b.getTime() : a === b;
      if (!same) out[k] = a;
    }
    return encodeURIComponent(global.obj2str(out));
  };

  // --- keys --------------------------------------------------------------------------------

  function caseOf(field, text) {
    if (field && field.zebCase === 'up') return text.toUpperCase();
    if (field && field.zebCase === 'low') return text.toLowerCase();
    return text;
  }

  // The typed character of a key event, encoded as UTF-8 ('' for none). The
  // code is a code point: one beyond U+FFFF is one character, not two halves;
  // a lone half or no code point at all is no character.
  global._gkp_ = function (field, e) {
    var code = e && isFn(e.getCharCode) ? e.getCharCode() : (e && (e.charCode || e.which)) || 0;
    if (!code || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return '';
    return encodeURIComponent(caseOf(field, String.fromCodePoint(code)));
  };

  // The key code of a key event.
  global._gkc_ = function (field, e) {
    if (!e) return 0;
    return isFn(e.getKey) ? e.getKey() : (e.keyCode || e.which || 0);
  };

  // The shift bits of a key event: 1 shift, 2 alt, 4 ctrl.
  function shiftBits(e) {
    if (!e) return 0;
    return (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0);
  }
  global._pss_ = function (field, e) { return shiftBits(e); };
  zebVars._shiftBits = shiftBits;

  // The text typed into a combo box, as an extra parameter of its key events.
  global._asst_ = function (combo) {
    var text = combo && isFn(combo.getRawValue) ? combo.getRawValue() : '';
    return '&text=' + encodeURIComponent(text === null || text === undefined ? '' : text);
  };

  // --- field values ----------------------------------------------------------------------

  // Marks of the format never come from user text.
  function clean(text) { return String(text).replace(/[\x02-\x04]/g, ''); }

  function isX(f, xtype) { return isFn(f.isXType) && f.isXType(xtype); }

  // A date field's text that does not read as a date (typing has paused
  // partway): it stands for no value, and the server keeps the date it has.
  // An empty text is a real value (no date).
  function unreadableDate(f) {
    if (!isX(f, 'datefield') || !isFn(f.getRawValue)) return false;
    var raw = f.getRawValue();
    raw = raw === null || raw === undefined ? '' : String(raw).trim();
    if (raw === '') return false;
    var d = isFn(f.parseDate) ? f.parseDate(raw) : f.getValue();
    return !(d instanceof Date);
  }
  zebVars._unreadableDate = unreadableDate;

  // A field's value as the server's value controls read it; null for a value
  // that is not sent (see unreadableDate).
  function fieldText(f) {
    var v;
    if (isX(f, 'checkboxfield')) return f.getValue() ? 'true' : 'false';
    if (isX(f, 'datefield')) {
      if (unreadableDate(f)) return null;
      v = f.getValue();
      return v instanceof Date ? dateDigits(v) : '';
    }
    if (isX(f, 'timefield')) {
      v = f.getValue();
      return v instanceof Date ? two(v.getHours()) + ':' + two(v.getMinutes()) + ':' + two(v.getSeconds()) : '';
    }
    if (isX(f, 'combobox')) {
      // Name/value mode: a chosen item goes as its id, marked as a real value.
      if (f.zebNameValue && f.valueField) {
        v = f.getValue();
        var rec = v === null || v === undefined ? null : f.findRecordByValue(v);
        if (rec && rec.isModel) {
          return C4 + clean(v) + C4;
        }
      }
      v = f.getRawValue();
      return v === null || v === undefined ? '' : clean(v);
    }
    if (isFn(f.getSubmitValue) && !isX(f, 'hiddenfield')) {
      v = f.getSubmitValue();
      if (v !== null && v !== undefined) return clean(v);
    }
    if (isX(f, 'hiddenfield')) v = f.getValue();
    else v = isFn(f.getRawValue) ? f.getRawValue() : (isFn(f.getValue) ? f.getValue() : '');
    if (v instanceof Date) return dateDigits(v);
    return v === null || v === undefined ? '' : (isX(f, 'hiddenfield') ? String(v) : clean(v));
  }
  zebVars._fieldText = fieldText;

  // A field whose value the user changed since the server last saw it
  // carries its submit state (and the state text the server assigned).
  function withState(f, text) {
    var state = f.zebSubmitState || 0;
    var sv = f.stateValue;
    var hasSv = sv !== undefined && sv !== null && sv !== '';
    if (!state && !hasSv && text.charAt(0) !== C2) return text;
    return C2 + state.toString(16).toUpperCase() + C2 + (hasSv ? clean(sv) : '') + C2 + text;
  }

  // Double encoding: the server decodes the whole block once, splits it at
  // "&", then decodes every value again.
  function encodeField(name, value) {
    return encodeURIComponent(name) + '=' + encodeURIComponent(encodeURIComponent(value));
  }

  // The field values of a form's container: "&_fp_=" + the encoded block,
  // which ends with the session id so that the server finds the session in it.
  global._gv_ = function (container) {
    var parts = [];
    if (container && isFn(container.query)) {
      var fields = container.query('field');
      for (var i = 0; i < fields.length; i++) {
        var f = fields[i];
        var name = isFn(f.getName) ? f.getName() : f.name;
        if (!name || !alive(f)) continue;
        var text = fieldText(f);
        if (text !== null) parts.push(encodeField(name, withState(f, text)));
      }
    }
    parts.push(global._S_ID);
    return '&_fp_=' + parts.join('%26');
  };

  function recordByValue(combo, value) {
    var store = combo.getStore ? combo.getStore() : null;
    if (!store || !combo.valueField) return null;
    var idx = store.findBy(function (r) { return String(r.get(combo.valueField)) === String(value); });
    return idx < 0 ? null : store.getAt(idx);
  }

  // Sets a field's value from the server without reporting it back.
  function setFieldValue(f, value) {
    var v = value;
    if (isX(f, 'checkboxfield')) v = value === true || value === 'true' || value === 1 || value === '1';
    else if (isX(f, 'datefield')) v = value instanceof Date ? value : global._pd_(value);
    else if (isX(f, 'timefield')) v = value === '' || value === null || value === undefined ? null : value;
    else if (isX(f, 'combobox')) {
      var rec = value === '' || value === null || value === undefined ? null :
        (f.zebNameValue ? recordByValue(f, value) : null);
      v = rec ? rec.get(f.valueField) : (value === null || value === undefined ? '' : String(value));
    } else if (value === null || value === undefined) v = '';
    f.zebSettingValue = true;
    f.suspendEvent('change');
    try {
      f.setValue(v);
      if (f.zebInpMaskObj && isFn(zebVars._maskField)) zebVars._maskField(f);
    } finally {
      f.resumeEvent('change');
      f.zebSettingValue = false;
    }
  }

  // The server's value of a field (the unchanged value from now on). A value
  // based on an older submit state than the field's own is not applied: the
  // user changed the field since, and that change reaches the server next.
  global._sfv_ = function (field, state, value) {
    if (!alive(field) || !isFn(field.setValue)) return;
    if (arguments.length < 3) value = '';
    if ((field.zebSubmitState || 0) > (state || 0)) return;
    setFieldValue(field, value);
    if (isFn(field.resetOriginalValue)) field.resetOriginalValue();
  };

  // The server took the value the browser sent with that submit state.
  global._rsov_ = function (field, state) {
    if (!alive(field)) return;
    if ((field.zebSubmitState || 0) === (state || 0) && isFn(field.resetOriginalValue)) field.resetOriginalValue();
  };

  // The next change of the field reports "edited" again.
  global._rfes_ = function (field) {
    if (field) field.zebEdited = false;
  };

  // --- client objects of forms -------------------------------------------------------------

  var IDENT = /^[A-Za-z_$][A-Za-z0-9_$]*$/;

  // The client object of a form by name (created on demand). It becomes a
  // global of that name unless the name belongs to something else.
  function formObject(owner, create) {
    if (owner && typeof owner === 'object') return owner;
    if (typeof owner !== 'string' || !owner) return null;
    var o = zebVars._forms[owner];
    if (o) return o;
    var g = IDENT.test(owner) ? global[owner] : undefined;
    if (g && typeof g === 'object' && g.zebIsForm) o = g;
    if (!o) {
      if (!create) return null;
      o = { zebIsForm: true, zebName: owner, zebTwins: {}, zebPending: [] };
      if (IDENT.test(owner) && (g === undefined || g === null)) {
        try { global[owner] = o; } catch (e) { /* a read-only global keeps its value */ }
      }
    }
    zebVars._forms[owner] = o;
    return o;
  }
  zebVars._formObject = formObject;

  function twinKey(name, sub) {
    return (name === null || name === undefined ? '' : String(name)) + '|' + (sub === null || sub === undefined ? '' : String(sub));
  }

  function twinAlias(name, sub) {
    var base = name === null || name === undefined || name === '' ? 'zebSelf' : String(name);
    return sub === null || sub === undefined || sub === '' ? base : base + '_' + sub;
  }

  function lookupTwin(form, name, sub) {
    return form && form.zebTwins ? form.zebTwins[twinKey(name, sub)] || null : null;
  }

  // Listeners (_coe_) and hooks (_coxe_) attached to a twin.
  function attachListener(twin, event, fn) {
    if (!alive(twin) || !isFn(twin.on) || !isFn(fn)) return;
    twin.on(event, fn);
    (twin.zebListeners = twin.zebListeners || []).push({ event: event, fn: fn });
  }
  function attachHook(twin, event, fn) {
    if (!twin || !isFn(fn)) return;
    twin.zebHooks = twin.zebHooks || {};
    twin.zebHooks[String(event).toLowerCase()] = fn;
  }

  // Runs a framework hook of a twin; returns what the hook returns.
  zebVars._hook = function (twin, name, args) {
    var fn = twin && twin.zebHooks && twin.zebHooks[name];
    return isFn(fn) ? runClientScript(fn, twin, args || [twin]) : undefined;
  };

  function attachOrQueue(form, name, sub, event, fn, hook) {
    if (!form || !isFn(fn)) return;
    var twin = lookupTwin(form, name, sub);
    if (twin) (hook ? attachHook : attachListener)(twin, event, fn);
    else form.zebPending.push({ key: twinKey(name, sub), event: event, fn: fn, hook: hook });
  }

  // _cdo_(formName): the client object of a form.
  // _cdo_(name, T, sub, owner[, fn]): makes the twin T reachable on its form's
  // object: owner[name] for a main twin, owner[name + "_" + sub] for another
  // twin of the control, owner.zebSelf for the form's own twin (name null).
  // fn is the control's afterCreate script.
  global._cdo_ = function (name, twin, sub, owner, fn) {
    if (arguments.length < 2) return formObject(name, true);
    var form = formObject(owner, true);
    if (!form || !twin) return twin;
    var key = twinKey(name, sub);
    form.zebTwins[key] = twin;
    form[twinAlias(name, sub)] = twin;
    twin.zebTwinKey = key;
    twin.zebTwinAlias = twinAlias(name, sub);
    twin.zebForm = form;
    twin.zebName = name === undefined ? null : name;
    twin.zebSub = sub === undefined ? null : sub;
    var rest = [];
    for (var i = 0; i < form.zebPending.length; i++) {
      var p = form.zebPending[i];
      if (p.key === key) (p.hook ? attachHook : attachListener)(twin, p.event, p.fn);
      else rest.push(p);
    }
    form.zebPending = rest;
    if (isFn(fn)) runClientScript(fn, twin, [twin, form]);
    return twin;
  };

  // A destroyed twin leaves its form's object.
  zebVars._forgetTwin = function (twin) {
    var form = twin.zebForm;
    if (!form || !form.zebTwins) return;
    if (form.zebTwins[twin.zebTwinKey] === twin) delete form.zebTwins[twin.zebTwinKey];
    if (form[twin.zebTwinAlias] === twin) delete form[twin.zebTwinAlias];
  };

  // A listener of the application on a twin's client-library event.
  global._coe_ = function (owner, name, sub, event, fn) {
    attachOrQueue(formObject(owner, true), name, sub, String(event).toLowerCase(), fn, false);
  };

  // A hook of the application on the framework's client script, for example
  // "beforeajax" (before an event request of the twin; false cancels it) and
  // "afterajax" (after its reply ran).
  global._coxe_ = function (owner, name, sub, event, fn) {
    attachOrQueue(formObject(owner, true), name, sub, String(event).toLowerCase(), fn, true);
  };

  // _cre_(owner, name, sub): takes back what _coe_ and _coxe_ attached to a
  // twin (and what waits for it), before the server attaches changed scripts.
  global._cre_ = function (owner, name, sub) {
    var form = formObject(owner, false);
    if (!form) return;
    var key = twinKey(name, sub);
    var twin = lookupTwin(form, name, sub);
    if (twin) {
      var list = twin.zebListeners || [];
      for (var i = 0; i < list.length; i++) {
        if (alive(twin) && isFn(twin.un)) twin.un(list[i].event, list[i].fn);
      }
      twin.zebListeners = [];
      twin.zebHooks = {};
    }
    var rest = [];
    for (var j = 0; j < form.zebPending.length; j++) {
      if (form.zebPending[j].key !== key) rest.push(form.zebPending[j]);
    }
    form.zebPending = rest;
  };

  // The client object of the form a component belongs to.
  zebVars._formOf = function (cmp) {
    for (var c = cmp; c; c = c.ownerCt || (isFn(c.getRefOwner) ? c.getRefOwner() : null)) {
      if (c.zebForm) return c.zebForm;
    }
    return null;
  };

  // Destroys a twin that is not a component (stores, task runners, objects).
  global.zebDelete = function (obj) {
    if (!obj) return;
    var timers = zebVars._timers;
    for (var k in timers) {
      if (Object.prototype.hasOwnProperty.call(timers, k) && timers[k] === obj) delete timers[k];
    }
    if (isFn(obj.zebStop)) { try { obj.zebStop(); } catch (e) { /* already stopped */ } }
    if (isFn(obj.destroy) && !obj.destroyed && !obj.isDestroyed) obj.destroy();
    else if (isFn(obj.stopAll)) obj.stopAll();
  };

  // --- forms ----------------------------------------------------------------------------------

  // The form panel of a window or form panel.
  function formPanel(obj) {
    if (!obj) return null;
    if (obj.tabItems) return obj;
    return isFn(obj.down) ? obj.down('[tabItems]') : null;
  }

  // Activation of a window or borderless form panel.
  global._saf_ = function (form) {
    var prev = zebVars._activeForm;
    if (prev && prev !== form) {
      prev.uActive = false;
      var pp = formPanel(prev);
      if (pp) pp.uActive = false;
    }
    zebVars._activeForm = form || null;
    if (form) {
      form.uActive = true;
      var p = formPanel(form);
      if (p) p.uActive = true;
    }
  };

  global._sdf_ = function (form) {
    if (!form) return;
    form.uActive = false;
    var p = formPanel(form);
    if (p) p.uActive = false;
    if (zebVars._activeForm === form) zebVars._activeForm = null;
  };

  // A shown window stays inside the browser's window: larger than the page,
  // it shrinks to the page (not below its minimum size), then it moves in.
  // A maximised window follows the page by itself.
  global._axy_ = function (win) {
    if (!alive(win) || !win.rendered || !win.isVisible() || win.maximized) return;
    var box = win.getBox();
    var vw = Ext.Element.getViewportWidth(), vh = Ext.Element.getViewportHeight();
    var w = Math.max(Math.min(box.width, vw), win.minWidth || 0);
    var h = Math.max(Math.min(box.height, vh), win.minHeight || 0);
    if (w !== box.width || h !== box.height) win.setSize(w, h);
    var x = Math.max(0, Math.min(box.x, vw - w));
    var y = Math.max(0, Math.min(box.y, vh - h));
    if (x !== box.x || y !== box.y) win.setPagePosition(x, y);
  };

  // Every window of the page (forms, message boxes), when the page shrinks:
  // in the same turn as the page's own resize (Ext's resize event is
  // buffered already), so that the windows' new sizes go in one request with
  // the page's.
  Ext.on('resize', function () {
    Ext.WindowManager.each(function (cmp) {
      if (cmp && cmp.isWindow && !cmp.floatParent) global._axy_(cmp);
    });
  });

  // The login window stays centred when the browser window resizes.
  global.addLoginResizeEvent = function (win) {
    if (!alive(win)) return;
    var fn = function () {
      if (alive(win) && win.isVisible()) win.center();
    };
    Ext.on('resize', fn, null, { buffer: 50 });
    win.on('destroy', function () { Ext.un('resize', fn); });
  };

  // The text is shown only where the client library's browser support ends.
  global.showBrowserWarning = function (text) {
    var supported = !(Ext.isIE && Ext.ieVersion < 11) && isFn(global.Promise) && !!document.querySelector;
    if (!supported && text) Ext.Msg.alert('', text);
  };

  // --- keys -----------------------------------------------------------------------------------

  var docKeys = {};     // the document key options (_dko_)

  function editable(target) {
    if (!target || !target.tagName) return false;
    var tag = target.tagName.toLowerCase();
    if (tag === 'textarea') return !target.readOnly;
    if (tag === 'input') return !target.readOnly && !/^(button|submit|checkbox|radio|reset|image|file)$/i.test(target.type);
    return !!target.isContentEditable;
  }

  function panelOf(target) {
    var cmp = target ? Ext.Component.fromElement(target) : null;
    var p = cmp ? (cmp.tabItems ? cmp : cmp.up('[tabItems]')) : null;
    return p || formPanel(zebVars._activeForm);
  }

  // The form's focusable twins in tab order.
  function tabOrder(panel) {
    var list = [];
    if (!panel || !panel.tabItems) return list;
    panel.tabItems.eachKey(function (key, cmp) {
      if (alive(cmp) && cmp.rendered && cmp.isVisible(true) && !cmp.disabled && (!isFn(cmp.isFocusable) || cmp.isFocusable())) {
        list.push({ key: Number(key), cmp: cmp });
      }
    });
    list.sort(function (a, b) { return a.key - b.key; });
    return list.map(function (e) { return e.cmp; });
  }

  // Moves the focus to the next (step 1) or previous (-1) twin of the form.
  function moveFocus(panel, step, nav) {
    var order = tabOrder(panel);
    if (!order.length) return false;
    var cur = Ext.Component.fromElement(document.activeElement);
    var idx = -1;
    for (var c = cur; c && idx < 0; c = c.ownerCt) idx = order.indexOf(c);
    var next = idx + step;
    if (next < 0 || next >= order.length) {
      if (nav && nav.c === false) return true;
      next = (next + order.length) % order.length;
    }
    var target = order[next];
    target.focus(nav && nav.st);
    return true;
  }

  function keyMatches(spec, e) {
    return !!spec && !!spec.k && spec.k === e.keyCode && (spec.s || 0) === zebVars._shiftBits(e);
  }

  // Navigate keys of a form (next, prior, submit, cancel, tabs).
  function navigate(e, panel) {
    var nav = (panel && panel.gNavigate && panel.gNavigate.e) ? panel.gNavigate : zebVars.gNavigate;
    if (!nav || !nav.e) return false;
    var handled = false, spec = null;
    if (keyMatches(nav.gn, e)) { spec = nav.gn; handled = moveFocus(panel, 1, nav); }
    else if (keyMatches(nav.gp, e)) { spec = nav.gp; handled = moveFocus(panel, -1, nav); }
    else if (keyMatches(nav.gs, e)) { spec = nav.gs; handled = !!panel && panel.fireEvent('submit', panel) !== undefined; }
    else if (keyMatches(nav.gc, e)) { spec = nav.gc; handled = !!panel && panel.fireEvent('cancel', panel) !== undefined; }
    else if (nav.t && e.keyCode === 9 && !e.ctrlKey && !e.altKey) {
      spec = { h: false };
      handled = moveFocus(panel, e.shiftKey ? -1 : 1, nav);
    }
    if (handled && !spec.h) e.preventDefault();
    return handled;
  }

  function inRange(v, a, b) {
    if (a === undefined || a === null || a === '') return false;
    if (b === undefined || b === null || b === '') b = a;
    return v >= a && v <= b;
  }

  // Monitored keys (and key preview) of a form: the form panel reports them.
  function monitor(e, panel, kind) {
    if (!panel) return;
    var mk = (panel.mKeys && panel.mKeys.e) ? panel.mKeys : zebVars.mKeys;
    var preview = !!panel.keyprv;
    if (!preview && (!mk || !mk.e)) return;
    var item = null, all = preview || !!(mk && mk.ea);
    if (mk && mk.e && mk.a) {
      for (var i = 0; i < mk.a.length && !item; i++) {
        var it = mk.a[i];
        if (kind === 'keypress') {
          var ch = String.fromCharCode(e.charCode || e.keyCode || 0);
          if (inRange(ch, it.cs, it.ce)) item = it;
        } else if (inRange(e.keyCode, it.ks, it.ke)) item = it;
      }
    }
    if (!item && !all) return;
    if (kind === 'keypress') {
      var c = e.charCode || e.keyCode;
      if (c) panel.fireEvent('keypress', panel, String.fromCharCode(c));
    } else {
      panel.fireEvent(kind, panel, e.keyCode, zebVars._shiftBits(e));
    }
    var browserToo = item ? item.h !== false : !(mk && mk.ha === false);
    if (!browserToo) e.preventDefault();
  }

  function onKeyDown(e) {
    var k = e.keyCode, all = !!docKeys.all;
    if ((docKeys.BS || all) && k === 8 && !editable(e.target)) e.preventDefault();
    if ((docKeys.ESC || all) && k === 27) e.preventDefault();
    if ((docKeys.F5 || all) && k === 116) e.preventDefault();
    var panel = panelOf(e.target);
    var handled = navigate(e, panel);
    if (!handled && (docKeys.tab || all) && k === 9) e.preventDefault();
    monitor(e, panel, 'keydown');
  }
  function onKeyUp(e) { monitor(e, panelOf(e.target), 'keyup'); }
  function onKeyPress(e) { monitor(e, panelOf(e.target), 'keypress'); }
  function onContextMenu(e) {
    if (docKeys.rClick) e.preventDefault();
  }

  // Clears the document key options (the master form sets them anew).
  global._cwk_ = function () { docKeys = {}; };

  // Document key options: BS, tab, ESC, F5, all (the browser does not act on
  // them) and rClick (no context menu).
  global._dko_ = function (opts) { docKeys = opts || {}; };

  // Navigate and monitored keys of forms work from the start.
  document.addEventListener('keydown', onKeyDown, true);
  document.addEventListener('keyup', onKeyUp, true);
  document.addEventListener('keypress', onKeyPress, true);
  document.addEventListener('contextmenu', onContextMenu, true);

  // --- client information ------------------------------------------------------------------

  // Browser bits, os bits, browser version, window size.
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

  // --- size, position, focus ----------------------------------------------------------------

  // A size from the server; an undefined dimension keeps its value. A
  // collapsed panel (sizeLocked) keeps the size the browser gave it.
  global._ssz_ = function (obj, w, h) {
    if (!alive(obj) || !isFn(obj.setSize) || obj.sizeLocked) return;
    if (w === null) w = undefined;
    if (h === null) h = undefined;
    if (w === undefined && h === undefined) return;
    if (w === undefined && isFn(obj.setHeight)) obj.setHeight(h);
    else if (h === undefined && isFn(obj.setWidth)) obj.setWidth(w);
    else obj.setSize(w, h);
  };

  // A listener on an element of a twin ("el", "inputEl", ...): registered at
  // once when the twin is rendered, else when it renders; a twin that has no
  // such element (a grid has no input) takes none.
  global._eon_ = function (obj, el, evt, fn, scope, opts) {
    if (!alive(obj)) return;
    var add = function () {
      var e = obj[el];
      if (e && isFn(e.on)) e.on(evt, fn, scope, opts);
    };
    if (obj.rendered) add();
    else if (isFn(obj.on)) obj.on('afterrender', add, null, { single: true });
  };

  global._eun_ = function (obj, el, evt, fn) {
    var e = alive(obj) ? obj[el] : null;
    if (e && isFn(e.un)) e.un(evt, fn);
  };

  // A field's label alignment after render ("left", "top" or "right"). Ext
  // JS 6.2 has no setter (labelAlign is read when the field renders): the
  // label's classes and widths are set as its render template sets them.
  global._sla_ = function (f, align) {
    if (!alive(f)) return;
    f.labelAlign = align;
    var label = f.labelEl, inner = f.labelInnerEl;
    if (!f.rendered || !label) return;
    var top = align === 'top', pad = f.labelPad || 0, side = f.rtl ? 'padding-left' : 'padding-right';
    label.removeCls([f.topLabelCls, f.rightLabelCls, f.topLabelSideErrorCls]);
    if (top) label.addCls(f.topLabelCls);
    else if (align === 'right') label.addCls(f.rightLabelCls);
    label.setStyle('width', top ? '' : (f.labelWidth + pad) + 'px');
    label.setStyle(side, top || !pad ? '' : pad + 'px');
    if (inner) {
      inner.setStyle('width', top ? '' : f.labelWidth + 'px');
      inner.setStyle('padding-bottom', top && pad ? pad + 'px' : '');
    }
    if (isFn(f.updateLayout)) f.updateLayout();
  };

  // New size limits of a window (0 = none). Ext reads minWidth and the rest
  // when it renders, so the resizer of a shown window takes them too, and a
  // layout pass applies them to the window's present size.
  global._swl_ = function (win, minW, maxW, minH, maxH) {
    if (!alive(win)) return;
    var lim = { minWidth: minW || null, maxWidth: maxW || null, minHeight: minH || null, maxHeight: maxH || null };
    var r = win.resizer, t = r && r.resizeTracker, k;
    for (k in lim) {
      win[k] = lim[k];
      if (r) r[k] = lim[k] || (k.indexOf('min') === 0 ? 20 : 10000);
      if (t) t[k] = r[k];
    }
    if (win.rendered && isFn(win.updateLayout)) win.updateLayout();
  };

  function pointOf(rel) {
    if (!rel) return null;
    if (rel.isComponent) return rel.rendered ? rel.getXY() : null;
    if (rel.dom && isFn(rel.getXY)) return rel.getXY();
    if (typeof rel.x === 'number' && typeof rel.y === 'number') return [rel.x, rel.y];
    return null;
  }

  // A position from the server; null keeps a coordinate. With a relative
  // object the position counts from that object's page position.
  global._sps_ = function (obj, x, y, mobile, relative) {
    if (!alive(obj)) return;
    var cur = obj.rendered && isFn(obj.getPosition) ? obj.getPosition(!relative) : [obj.x || 0, obj.y || 0];
    var origin = pointOf(relative);
    if (origin) cur = [cur[0] - origin[0], cur[1] - origin[1]];
    var nx = x === null || x === undefined ? cur[0] : x;
    var ny = y === null || y === undefined ? cur[1] : y;
    if (mobile && isFn(obj.setLeft) && isFn(obj.setTop)) {
      obj.setLeft(nx);
      obj.setTop(ny);
    } else if (origin && isFn(obj.setPagePosition)) {
      obj.setPagePosition(origin[0] + nx, origin[1] + ny);
    } else if (isFn(obj.setPosition)) {
      obj.setPosition(nx, ny);
    }
  };

  // Focus from the server: after the reply, so that the twin is laid out.
  global._ffc_ = function (obj) {
    if (alive(obj) && isFn(obj.focus)) obj.focus(false, 10);
  };

  // Stops every timer of the page: before the document is replaced.
  global.zebStopTimers = function () {
    var t = zebVars._timers;
    for (var k in t) {
      if (Object.prototype.hasOwnProperty.call(t, k) && t[k] && isFn(t[k].zebStop)) {
        try { t[k].zebStop(); } catch (e) { /* already stopped */ }
      }
    }
    zebVars._timers = {};
    if (global.Ext && Ext.TaskManager && isFn(Ext.TaskManager.stopAll)) Ext.TaskManager.stopAll();
  };
})(window);
