export { playNextChannel, playPreviousChannel } from './channelStepping'
export { useFullscreen } from './hooks/useFullscreen'
