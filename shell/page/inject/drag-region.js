// Drag regions: a primary-button press on an element that carries the drag-region attribute
// itself (not on one of its children) moves the window once the pointer moves; a double press
// toggles maximise. Moving only after the press keeps a double press from starting a move.
const dragRegionAttribute = 'data-shell-drag-region'
let armed = false

function isDragRegion(event) {
  return event.button === 0 && event.target instanceof Element && event.target.hasAttribute(dragRegionAttribute)
}

document.addEventListener('mousedown', (event) => {
  armed = false
  if (!isDragRegion(event)) return
  event.preventDefault()
  if (event.detail === 2) window.__SHELL_IPC__.invoke('plugin:window|internal_toggle_maximize').catch(() => {})
  else armed = true
})

document.addEventListener('mousemove', (event) => {
  if (!armed) return
  armed = false
  if ((event.buttons & 1) === 0) return
  window.__SHELL_IPC__.invoke('plugin:window|start_dragging').catch(() => {})
})

document.addEventListener('mouseup', () => {
  armed = false
})
