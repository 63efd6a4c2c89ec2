<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="unmasked" tilewidth="16" tileheight="16" tilecount="8" columns="8">
 <properties>
  <property name="tileinfo" type="bool" value="true"/>
 </properties>
 <image source="unmasked.png" width="128" height="16"/>
 <tile id="6">
  <properties>
   <property name="animation_time" type="int" value="24"/>
   <property name="animation_next" type="int" value="7"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="animation_next" type="int" value="6"/>
  </properties>
 </tile>
</tileset>
