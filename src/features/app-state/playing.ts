import type { StateCreator } from 'zustand'
import type { Channel } from '@/domain/channel'

// What is loaded and playing now: held in memory only, never stored, untouched by a profile switch.
export interface PlayingState {
  channels: Channel[]
  activeChannelName: string
  activeChannelUrl: string
  activeChannelId: string
  /** Counts the selections of the channel already current: each asks a stopped player to start it anew. */
  replayRequest: number
  setChannels: (channels: Channel[]) => void
  selectChannel: (url: string, name: string, id?: string) => void
}

export const createPlayingSlice: StateCreator<PlayingState> = (set) => ({
  channels: [],
  activeChannelName: '',
  activeChannelUrl: '',
  activeChannelId: '',
  replayRequest: 0,
  setChannels: (channels) => set({ channels }),
  selectChannel: (url, name, id) =>
    set((state) => ({
      activeChannelUrl: url,
      activeChannelName: name,
      activeChannelId: id ?? '',
      replayRequest: url !== '' && url === state.activeChannelUrl ? state.replayRequest + 1 : state.replayRequest,
    })),
})
