import type { StateCreator } from 'zustand'
import type { Channel } from '@/domain/channel'

// What is loaded and playing now: held in memory only, never stored, untouched by a profile switch.
export interface PlayingState {
  channels: Channel[]
  activeChannelName: string
  activeChannelUrl: string
  activeChannelId: string
  setChannels: (channels: Channel[]) => void
  selectChannel: (url: string, name: string, id?: string) => void
}

export const createPlayingSlice: StateCreator<PlayingState> = (set) => ({
  channels: [],
  activeChannelName: '',
  activeChannelUrl: '',
  activeChannelId: '',
  setChannels: (channels) => set({ channels }),
  selectChannel: (url, name, id) => set({ activeChannelUrl: url, activeChannelName: name, activeChannelId: id ?? '' }),
})
