interface Steppable {
  url: string
}

function step<T extends Steppable>(
  channels: readonly T[],
  activeChannelUrl: string,
  onSelect: (channel: T) => void,
  offset: 1 | -1,
) {
  if (!activeChannelUrl) return
  const index = channels.findIndex((channel) => channel.url === activeChannelUrl)
  if (index === -1) return
  const target = channels[index + offset]
  if (target !== undefined) onSelect(target)
}

/** Selects the record after the one playing; nothing at the end of the list (no wrap-around). */
export function playNextChannel<T extends Steppable>(
  channels: readonly T[],
  activeChannelUrl: string,
  onSelect: (channel: T) => void,
) {
  step(channels, activeChannelUrl, onSelect, 1)
}

/** Selects the record before the one playing; nothing at the start of the list. */
export function playPreviousChannel<T extends Steppable>(
  channels: readonly T[],
  activeChannelUrl: string,
  onSelect: (channel: T) => void,
) {
  step(channels, activeChannelUrl, onSelect, -1)
}
