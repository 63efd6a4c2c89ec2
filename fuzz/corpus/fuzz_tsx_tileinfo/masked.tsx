<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="masked" tilewidth="16" tileheight="16" tilecount="16" columns="16">
 <properties>
  <property name="tileinfo" type="bool" value="true"/>
 </properties>
 <image source="masked.png" width="256" height="16"/>
 <tile id="1">
  <properties>
   <property name="top" type="int" value="1"/>
   <property name="right" type="int" value="0"/>
   <property name="bottom" type="int" value="0"/>
   <property name="left" type="int" value="0"/>
   <property name="animation_next" type="int" value="2"/>
   <property name="behaviour" type="int" value="128"/>
   <property name="animation_time" type="int" value="8"/>
  </properties>
 </tile>
</tileset>
